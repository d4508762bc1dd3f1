#pragma once
#include "data/recordset.h"

#include <QString>

class QWidget;

// The tools-menu links, in the order they were created.
class TLinkSet : public TRecordSet {
public:
    explicit TLinkSet(TDatabase &db = Database());

    TField *IdFld;
    TField *TitleFld;
    TField *lpFileFld;
    TField *lpParametersFld;
    TField *NoteFld;
};

// One link of table link: a web address (lpFile "IEXPLORE.EXE", the address in lpParameters)
// or a document or program with its parameters.
class TLink {
public:
    int Id = -1; // -1 for a link not yet stored
    int GroupId = 0;
    QString Title;
    QString lpFile;
    QString lpParameters;
    QString Note;

    // The stored link; false (and nothing changed) when there is none with that Id.
    bool LoadById(int id);
    void InsertLink();
    void UpdateLink();
    void DeleteLink();
    // Opens the link: a web link's address in the default browser (an address without a
    // scheme is taken as http), a program (an ELF file or a "#!" script) started with
    // lpParameters split as a shell would, anything else with the desktop's program for it.
    // What cannot be opened throws EPlainError naming the link and what failed.
    void Run(QWidget *parent) const;

    bool IsWebLink() const { return lpFile == WebBrowser; }
    // The marker of a web link, stored as the old program stored it.
    static const QString WebBrowser;
};
