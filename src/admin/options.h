#pragma once
#include "data/recordset.h"

// Rows of table options, addressed by their position in key order (row N holds key N). Each
// row's List is a drop-down list, one entry per line, or a single field caption (OptionList
// names the positions).
class TOptions : public TRecordSet {
public:
    explicit TOptions(TDatabase &db = Database());

    TField *KeyField() const { return m_key; }
    TField *ListField() const { return m_list; }

    // Reads every row again, dropping unsaved changes.
    void Load();
    QString GetList(int position) const;
    // Changes the cached row only.
    void SetList(int position, const QString &text);
    // Writes every cached row back to the key equal to its position.
    void Save();

private:
    // Moves to the row at Position; a position past the last row fails with a clear message.
    void SelectRow(int position) const;

    TField *m_key;
    TField *m_list;
};

// The program's option lists, owned by the session: the one copy of the table the program reads: loaded after
// connecting and again whenever the options window saves, so the editors' lists and the field
// captions follow the saved rows at once.
TOptions &Options();

// The drop-down lists as the editors offer them, read from the process-wide option lists (loaded
// at the first use when nothing has loaded them yet).
class TPickListSet {
public:
    explicit TPickListSet(TOptions &options = Options());

    QString GetList(int position);
    int Count();
    // Adds rows with the following keys and no list until the table has Count rows, then reads
    // the option lists again; a smaller count changes nothing.
    void SetCount(int count);

private:
    void ensureLoaded();
    TOptions &m_options;
};

// The editors' drop-down lists over Options(), owned by the session.
TPickListSet &PickLists();
