#pragma once
#include "assetfilerecs.h"

#include "data/database.h"
#include "data/dialect.h"

#include <QByteArray>
#include <QList>
#include <functional>

class QIODevice;

// Every row of the equipment file (accessories, acceptance checks, pictures, documents and
// their links) is written here and nowhere else, each change in one transaction, so that the
// changes can be followed at one place.
class TAssetFileStore {
public:
    // Inserts (Id 0, which is then set) or updates.
    static void SaveAccessory(RAccessory &rec);
    static void DeleteAccessory(int id);

    // Inserts or updates the check and writes the result of the equipment's newest check to
    // the equipment's acceptance state.
    static void SaveCheckup(RCheckup &rec);
    static void DeleteCheckup(const RCheckup &rec);

    // A new picture with the image file's bytes as they are and its small copy; the first
    // picture of an equipment becomes its cover.
    static void AddPicture(RPicture &rec, const QByteArray &image, const QByteArray &thumb);
    // Several new pictures in one go, each with its small copy made here; all or nothing
    // (progress, told each picture as it goes, returning false cancels with EAbort). Returns
    // the pictures stored.
    static QList<RPicture> AddPictures(const QList<RNewPicture> &pictures, const TBlobProgress &progress = {});
    // The same for count pictures that picture(i) reads one at a time, so that only one is in
    // memory; a picture that cannot be read throws and leaves none stored.
    static QList<RPicture> AddPictures(int count, const std::function<RNewPicture(int index)> &picture, const TBlobProgress &progress = {});
    // Title and note only.
    static void UpdatePicture(const RPicture &rec);
    static void SetCover(int eqiId, int pictureId);
    // A small copy made for a picture stored without one, or changed since its copy was made.
    static void SaveThumb(int pictureId, const QByteArray &thumb);
    // The small copies of an equipment's pictures, and of every picture, as the equipment goes
    // (the pictures' rows are deleted with the equipment's own rows).
    static void DeleteThumbsOf(TDatabase &db, int eqiId);
    static void DeleteAllThumbs(TDatabase &db);
    // The cover goes with it to the oldest picture left.
    static void DeletePicture(const RPicture &rec);

    // A new document with size bytes from source, written in chunks; all or nothing (progress
    // returning false cancels with EAbort). Inside a transaction of the caller on db, it is part
    // of the caller's change.
    static void AddFile(REqiFile &rec, QIODevice &source, qint64 size, const TBlobProgress &progress = {}, TDatabase &db = Database());
    static void UpdateFile(const REqiFile &rec);
    // Lets one more equipment share the document; sharing it twice changes nothing.
    static void LinkFile(int fileId, int eqiId);
    // Takes the document from the equipment; the last equipment's removal deletes it, and the
    // equipment that added it hands it to one that shares it.
    static void RemoveFile(int fileId, int eqiId);

    static TBlobCell ImageCell(int pictureId);
    static TBlobCell FileCell(int fileId);
};
