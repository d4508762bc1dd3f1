#pragma once
#include "data/recordset.h"

// Rows of table options, addressed by their position in key order (row N holds key N). Each
// row's List is a drop-down list, one entry per line, or a single field caption.
class TOptionRows : public TRecordSet {
public:
    TField *KeyField() const { return m_key; }
    TField *ListField() const { return m_list; }

protected:
    TOptionRows(TDatabase &db, bool withLabel);
    void OpenRows();
    // Moves to the row at Position; a position past the last row fails with a clear message.
    void SelectRow(int position) const;

private:
    TField *m_key;
    TField *m_list;
};

// The option lists as the options window edits them: reloaded when that window opens, changed
// in the cache, written back by Save.
class TOptions : public TOptionRows {
public:
    explicit TOptions(TDatabase &db = Database());

    // Reads every row again, dropping unsaved changes.
    void Load();
    QString GetList(int position) const;
    // Changes the cached row only.
    void SetList(int position, const QString &text);
    // Writes every cached row back to the key equal to its position.
    void Save();
};

// The process-wide option lists; Load() after connecting.
TOptions &Options();

// The drop-down lists as the editors offer them: read at the first use and kept for the whole
// run, so lists saved later are offered after the next start.
class TPickListSet : public TOptionRows {
public:
    explicit TPickListSet(TDatabase &db = Database());

    TField *LabelField() const { return m_label; }
    QString GetList(int position);
    int Count();
    // Adds rows with the following keys and no list until the table has Count rows; a smaller
    // count changes nothing.
    void SetCount(int count);

private:
    void ensureOpen();
    TField *m_label;
};

TPickListSet &PickLists();
