#pragma once
#include "assetfilerecs.h"

#include "data/dialect.h"

#include <QList>
#include <QString>

// One file of a bulk import of pictures, named after the equipment's code: "E0001.jpg", or
// "E0001-2.jpg" for a further picture of E0001.
struct RImportFile {
    enum class TStatus { Matched, NoEquipment, NotImage };
    QString Name; // as the folder or the zip file lists it
    TStatus Status = TStatus::NoEquipment;
    QString Code;
    // the number after the code and a dash; 0 for the plain code, whose file becomes the cover
    quint64 Number = 0;
    int EqiId = 0;
    QString EqiName;
    int Existing = 0; // pictures the equipment has already
    int Entry = -1;   // its entry in the zip's directory
    // a file not imported that is a picture in a format not readable here: the format's name
    QString Format;
};

// "导入图片...": the image files of a folder, or of a zip file, matched to the equipment by
// their names, then stored in one go. Files that match nothing are listed and left out.
class TPictureImport {
public:
    // The files directly in the folder.
    void ScanFolder(const QString &folder);
    // The files of a zip file, in any of its folders; a zip with an entry that points outside
    // it (an absolute path or "..") is refused whole.
    void ScanZip(const QString &zipFile);
    const QList<RImportFile> &Files() const { return m_files; }
    int MatchedCount() const;
    // One line for the window: how many match, how many have pictures already, how many not.
    QString Summary() const;
    // Stores every matched file as a picture titled with its name, all in one transaction: a
    // file that proves not to be a usable image throws with its name and nothing is stored;
    // progress returning false cancels (EAbort), storing nothing. An equipment's pictures go
    // in by their names' numbers, the plain code first, so that it becomes the cover of an
    // equipment that has none.
    QList<RPicture> Store(const TBlobProgress &progress = {});

private:
    void match(void *zip);
    QByteArray read(const RImportFile &file, void *zip, QImage *small) const;
    // The first bytes of a file, enough to know its format.
    QByteArray head(const RImportFile &file, void *zip) const;

    QString m_folder;
    QString m_zip;
    QList<RImportFile> m_files;
    // where each entry of the zip is, from one pass over its directory
    struct TEntry {
        quint64 Pos, Num, Size;
    };
    QList<TEntry> m_entries;
};
