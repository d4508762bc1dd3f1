#pragma once
#include "data/recordset.h"

#include <QString>

class QWidget;

// Writes a stored file's bytes to the file, which appears only when all of them are written;
// false, with nothing written, when the row was deleted meanwhile.
bool SaveBlobToFile(const TBlobCell &cell, const QString &fileName, const TBlobProgress &progress = {});
// Writes the bytes to the program's temporary folder under the file name of source and opens
// the copy with the desktop's program for its type; title names it in the message when no
// program opens it. A row deleted meanwhile does nothing.
void ShellOpenBlob(const TBlobCell &cell, const QString &title, const QString &source, const TBlobProgress &progress = {});

// The documents of the library, in the order they were added.
class TDocSet : public TRecordSet {
public:
    explicit TDocSet(TDatabase &db = Database());

    TField *IdFld;
    TField *TitleFld;
    TField *SourceFld;
    TField *NoteFld;
};

// One document of table doc: title, source path and description. Its bytes, which may be
// large, never sit in memory whole: they go between the file and the database in chunks.
class TDoc {
public:
    int Id = -1; // -1 for a document not yet stored
    QString Title;
    QString Source;
    QString Note;

    // Loads the stored document's title, source and description; a missing Id changes nothing.
    void LoadById(int id);
    // Takes the file's path as Source and the file as the bytes an insert stores, unless the
    // file is the Source already. A file that cannot be read throws and changes nothing.
    void LoadFromFile(const QString &fileName);
    // Stores the document with the chosen file's bytes. All or nothing: a file that cannot be
    // read, or progress returning false (EAbort), leaves no row behind.
    void InsertDoc(const TBlobProgress &progress = {});
    // Title and description only: the stored bytes and source path stay.
    void UpdateDoc();
    void DeleteDoc();
    // Writes the bytes to the program's temporary folder under TempFileName and opens the file
    // with the desktop's program for its type. A document deleted meanwhile does nothing.
    void ShellOpen(const TBlobProgress &progress = {}) const;
    // Writes the stored bytes to the file, which appears only when all of them are written;
    // false, with nothing written, when the document was deleted meanwhile.
    bool SaveToFile(const QString &fileName, const TBlobProgress &progress = {}) const;

    // The temporary copy's name: the file name part of Source, whatever separators it was
    // written with, inside the program's private temporary folder; a Source without a file
    // name gives "document".
    static QString TempFileName(const QString &source);

private:
    static TBlobCell blobCell(int id);

    QString m_file; // the file whose bytes an insert stores
};
