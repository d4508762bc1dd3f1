#pragma once
#include "data/recordset.h"

#include <QByteArray>
#include <QString>

class QWidget;

// The documents of the library, in the order they were added.
class TDocSet : public TRecordSet {
public:
    explicit TDocSet(TDatabase &db = Database());

    TField *IdFld;
    TField *TitleFld;
    TField *SourceFld;
    TField *NoteFld;
};

// One document of table doc: title, source path, description and the file's bytes.
class TDoc {
public:
    int Id = -1; // -1 for a document not yet stored
    QString Title;
    QString Source;
    QString Note;
    QByteArray Data;

    // Loads the stored document; a missing Id changes nothing.
    void LoadById(int id);
    // Takes the file's bytes and its path as Source, unless the file is the Source already.
    // A file that cannot be read throws and changes nothing.
    void LoadFromFile(const QString &fileName);
    void InsertDoc();
    // Title and description only: the stored bytes and source path stay.
    void UpdateDoc();
    void DeleteDoc();
    // Writes the bytes to the program's temporary folder under TempFileName and opens the file
    // with the desktop's program for its type.
    void ShellOpen(QWidget *parent);
    void SaveToFile(const QString &fileName) const;

    // The temporary copy's name: the file name part of Source, whatever separators it was
    // written with, inside the program's private temporary folder; a Source without a file
    // name gives "document".
    static QString TempFileName(const QString &source);
};
