/*
 * Writes the equipment file's sub-records: accessories, acceptance checks, pictures with their
 * thumbnails, and documents with their links to other equipment. Each public method opens a
 * transaction and reaches Commit only after every step has run, so a throw from requireOne or a
 * progress callback stops before the commit. Updates and deletes are recorded in the audit trail
 * inside that transaction, with the old row read before it changes. A cover change is announced
 * twice: noteCover records it in the database before the commit for other workstations, and
 * coversChanged tells this program's windows only after the commit.
 */
#include "assetfilestore.h"
#include "picturefile.h"

#include "data/audittrail.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/recordset.h"
#include "data/schema.h"
#include "ledger/newid.h"
#include "screens/eqicovers.h"

#include <QDateTime>

namespace {
// Converts text to a QVariant so it can be passed to DBParam.
QVariant text(const QString &s) { return s; }

// These names are the placeholders of both the insert and the update SQL in SaveAccessory; spare
// fields bind as S1 to S3 and F1 to F3. The id argument lets the insert bind the new Id before
// rec.Id is set.
TDBParameters accessoryParams(const RAccessory &rec, int id)
{
    TDBParameters p{DBParam(QStringLiteral("Id"), id),
                    DBParam(QStringLiteral("EqiId"), rec.EqiId),
                    DBParam(QStringLiteral("AccName"), text(rec.AccName)),
                    DBParam(QStringLiteral("PartNo"), text(rec.PartNo)),
                    DBParam(QStringLiteral("AccClass"), text(rec.AccClass)),
                    DBParam(QStringLiteral("Quantity"), rec.Quantity),
                    DBParam(QStringLiteral("Unit"), text(rec.Unit)),
                    DBParam(QStringLiteral("Remark"), text(rec.Remark))};
    for (int i = 0; i < 3; ++i) {
        p.push_back(DBParam(QStringLiteral("S%1").arg(i + 1), text(rec.Str[i])));
        p.push_back(DBParam(QStringLiteral("F%1").arg(i + 1), rec.Float[i]));
    }
    return p;
}

TDBParameters checkupParams(const RCheckup &rec, int id)
{
    return {DBParam(QStringLiteral("Id"), id),
            DBParam(QStringLiteral("EqiId"), rec.EqiId),
            DBParam(QStringLiteral("CheckDate"), rec.CheckDate),
            DBParam(QStringLiteral("ChkAcpt"), text(rec.ChkAcpt)),
            DBParam(QStringLiteral("Checkman"), text(rec.Checkman)),
            DBParam(QStringLiteral("Sanctionman"), text(rec.Sanctionman)),
            DBParam(QStringLiteral("Remark"), text(rec.Remark))};
}

// The equipment's acceptance state follows its newest check (by date, then by the order
// stored); with no check left it keeps what it has.
void followNewestCheck(int eqiId)
{
    TRecordSet set;
    // Reads every check of the equipment and picks the newest in code, not in SQL.
    set.Open(QStringLiteral("select Id,CheckDate,ChkAcpt from checkup where EqiId=:EqiId"), {DBParam(QStringLiteral("EqiId"), eqiId)});
    TDataSet &rows = set.DataSet();
    const TField *idFld = rows.FieldByName(QStringLiteral("Id"));
    const TField *dateFld = rows.FieldByName(QStringLiteral("CheckDate"));
    const TField *resultFld = rows.FieldByName(QStringLiteral("ChkAcpt"));
    QDateTime newestDate;
    int newestId = -1;
    QString result;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const QDateTime date = dateFld->IsNull() ? QDateTime() : dateFld->AsDateTime();
        const int id = idFld->AsInteger();
        // The first row always wins because newestId is still -1; after that a later date wins,
        // and an equal date is won by the higher Id. For checks (Id 5, 1 March), (Id 8, 1 March)
        // and (Id 3, 2 March), Id 3 wins on date; without it, Id 8 wins the tie.
        if (newestId < 0 || date > newestDate || (date == newestDate && id > newestId)) {
            newestDate = date;
            newestId = id;
            result = resultFld->AsString();
        }
    }
    // With no checks, ChkAcpt keeps its current value and is not cleared.
    if (newestId < 0)
        return;
    // The equipment row is read before the update so the trail can log the ChkAcpt change.
    TAuditTrail audit;
    const TAuditRow before = audit.Read(QStringLiteral("equipments"), eqiId);
    Database().Execute(QStringLiteral("update equipments set ChkAcpt=:ChkAcpt where Id=:Id"),
                       {DBParam(QStringLiteral("ChkAcpt"), result), DBParam(QStringLiteral("Id"), eqiId)});
    audit.Updated(before);
}

// One stored row changed by a write, logged field by field in the write's transaction.
template <typename Write>
void updateLogged(const QString &table, int id, Write write)
{
    // before must be read ahead of write, so that Updated has the old values to compare with.
    TAuditTrail audit;
    const TAuditRow before = audit.Read(table, id);
    write();
    audit.Updated(before);
}

// An inserted row logged in the insert's transaction.
int insertLogged(const QString &table, const std::function<int(int id)> &insert)
{
    // Added runs inside the same callback, right after the insert, so the row exists when it is
    // logged. The callback passes the insert's row count back to InsertWithNewId.
    return InsertWithNewId(Database(), table, [&](int id) {
               const int rows = insert(id);
               TAuditTrail().Added(table, id);
               return rows;
           }).Id;
}

int scalarInt(const QString &sql, const TDBParameters &params) { return ScalarValue(Database(), sql, params).toInt(); }

// A cover changed: other workstations hear of it at the commit by a note naming the equipment
// (as a sub-ledger's rows are named by theirs), so that their ledgers draw it again.
void noteCover(int eqiId) { Database().NoteChange(QStringLiteral("eqimages"), eqiId); }

// This program's own windows are told once the change is committed.
void coversChanged(const QList<int> &eqiIds)
{
    for (int eqiId : eqiIds)
        TEqiCovers::Instance().Changed(eqiId);
}

// The small copy of a stored picture, in the caller's transaction, in place of one it had.
void storeThumb(int pictureId, const QByteArray &thumb)
{
    // Delete then insert keeps at most one thumbnail per picture. ImageSize is taken from the
    // stored ImageData, which is the length picturesWithThumbs compares to treat the thumb as
    // current. If the picture row does not exist, the insert-select adds nothing.
    Database().Execute(QStringLiteral("delete from eqithumb where ImageId=:Id"), {DBParam(QStringLiteral("Id"), pictureId)});
    Database().Execute(QStringLiteral("insert into eqithumb(ImageId,EqiId,ImageSize,Thumb) select Id,EqiId,length(ImageData),:Thumb "
                                      "from eqimages where Id=:Id"),
                       {DBParam(QStringLiteral("Thumb"), thumb), DBParam(QStringLiteral("Id"), pictureId)});
}

// A new picture in the caller's transaction; the first of an equipment becomes its cover.
void addPicture(RPicture &rec, const QByteArray &image, const QByteArray &thumb)
{
    // The cover count is read before the insert, so the new picture becomes the cover only when
    // its equipment has none yet. Within one AddPictures batch, the second picture of a coverless
    // equipment already sees the first as its cover.
    rec.IsCover = scalarInt(QStringLiteral("select count(*) from eqimages where EqiId=:EqiId and IsCover=:Yes"),
                            {DBParam(QStringLiteral("EqiId"), rec.EqiId), DBParam(QStringLiteral("Yes"), true)})
                  == 0;
    rec.Id = insertLogged(QStringLiteral("eqimages"), [&](int id) {
                 return Database().Execute(QStringLiteral("insert into eqimages(Id,EqiId,Title,ImageData,[Note],AddTime,IsCover)"
                                                          "values(:Id,:EqiId,:Title,:ImageData,:Note,:AddTime,:IsCover)"),
                                           {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("EqiId"), rec.EqiId),
                                            DBParam(QStringLiteral("Title"), text(rec.Title)), DBParam(QStringLiteral("ImageData"), image),
                                            DBParam(QStringLiteral("Note"), text(rec.Note)),
                                            DBParam(QStringLiteral("AddTime"), QDateTime::currentDateTime()),
                                            DBParam(QStringLiteral("IsCover"), rec.IsCover)});
             });
    // With no thumbnail, no eqithumb row is written and lists fall back to the picture row's own
    // Thumb.
    if (!thumb.isEmpty())
        storeThumb(rec.Id, thumb);
    if (rec.IsCover)
        noteCover(rec.EqiId);
}

void requireOne(int rows)
{
    // Zero affected rows, as when the row was deleted or its EqiId no longer matches, throws
    // EInformation and abandons the write before any commit.
    if (rows != 1)
        throw EInformation(QStringLiteral("记录已被其他用户删除."));
}
} // namespace

void TAssetFileStore::SaveAccessory(RAccessory &rec)
{
    const QString columns = QStringLiteral("AccName=:AccName,PartNo=:PartNo,AccClass=:AccClass,Quantity=:Quantity,Unit=:Unit,"
                                           "Str1=:S1,Str2=:S2,Str3=:S3,Float1=:F1,Float2=:F2,Float3=:F3,Remark=:Remark");
    // A positive Id means the row already exists and is updated; otherwise a new row is inserted.
    if (rec.Id > 0) {
        TTransaction t;
        TDBParameters p = accessoryParams(rec, rec.Id);
        updateLogged(QStringLiteral("accessories"), rec.Id, [&] {
            // EqiId is part of the condition, so an update that carries a different EqiId from the
            // stored row touches no row and throws.
            requireOne(Database().Execute(QStringLiteral("update accessories set ") + columns + QStringLiteral(" where Id=:Id and EqiId=:EqiId"), p));
        });
        t.Commit();
        return;
    }
    // rec.Id is set only once the insert has returned its new Id.
    rec.Id = insertLogged(QStringLiteral("accessories"), [&rec](int id) {
                 return Database().Execute(
                     QStringLiteral("insert into accessories(Id,EqiId,AccName,PartNo,AccClass,Quantity,Unit,Str1,Str2,Str3,Float1,Float2,"
                                    "Float3,Remark)values(:Id,:EqiId,:AccName,:PartNo,:AccClass,:Quantity,:Unit,:S1,:S2,:S3,:F1,:F2,:F3,"
                                    ":Remark)"),
                     accessoryParams(rec, id));
             });
}

void TAssetFileStore::DeleteAccessory(int id)
{
    TTransaction t;
    // Deleting is called before the delete, while the row can still be read.
    TAuditTrail().Deleting(QStringLiteral("accessories"), id);
    Database().Execute(QStringLiteral("delete from accessories where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
    t.Commit();
}

void TAssetFileStore::SaveCheckup(RCheckup &rec)
{
    TTransaction t;
    if (rec.Id > 0) {
        updateLogged(QStringLiteral("checkup"), rec.Id, [&] {
            requireOne(Database().Execute(QStringLiteral("update checkup set CheckDate=:CheckDate,ChkAcpt=:ChkAcpt,Checkman=:Checkman,"
                                                         "Sanctionman=:Sanctionman,Remark=:Remark where Id=:Id and EqiId=:EqiId"),
                                          checkupParams(rec, rec.Id)));
        });
    } else {
        rec.Id = insertLogged(QStringLiteral("checkup"), [&rec](int id) {
                     return Database().Execute(QStringLiteral("insert into checkup(Id,EqiId,CheckDate,ChkAcpt,Checkman,Sanctionman,Remark)"
                                                              "values(:Id,:EqiId,:CheckDate,:ChkAcpt,:Checkman,:Sanctionman,:Remark)"),
                                               checkupParams(rec, id));
                 });
    }
    // Runs after either branch in the same transaction, so equipments.ChkAcpt changes together
    // with the check. Moving a check to an older date can hand the acceptance state to another
    // check.
    followNewestCheck(rec.EqiId);
    t.Commit();
}

void TAssetFileStore::DeleteCheckup(const RCheckup &rec)
{
    TTransaction t;
    TAuditTrail().Deleting(QStringLiteral("checkup"), rec.Id);
    Database().Execute(QStringLiteral("delete from checkup where Id=:Id"), {DBParam(QStringLiteral("Id"), rec.Id)});
    // After deleting the last remaining check, followNewestCheck leaves ChkAcpt as it was.
    followNewestCheck(rec.EqiId);
    t.Commit();
}

void TAssetFileStore::AddPicture(RPicture &rec, const QByteArray &image, const QByteArray &thumb)
{
    TTransaction t;
    addPicture(rec, image, thumb);
    t.Commit();
    // Windows are told only after the commit, and only when this picture became the cover.
    if (rec.IsCover)
        coversChanged({rec.EqiId});
}

QList<RPicture> TAssetFileStore::AddPictures(const QList<RNewPicture> &pictures, const TBlobProgress &progress)
{
    // Adapts a ready list to the index-based overload, which asks for each picture only when it is
    // stored.
    return AddPictures(int(pictures.size()), [&pictures](int i) { return pictures[i]; }, progress);
}

QList<RPicture> TAssetFileStore::AddPictures(int count, const std::function<RNewPicture(int index)> &picture, const TBlobProgress &progress)
{
    QList<RPicture> stored;
    QList<int> covered;
    TTransaction t;
    for (int i = 0; i < count; ++i) {
        // progress is called with (i, count) before each picture and once more with (count, count)
        // after the last. A false answer throws EAbort before Commit is reached.
        if (progress && !progress(i, count))
            throw EAbort();
        const RNewPicture next = picture(i);
        RPicture rec;
        rec.EqiId = next.EqiId;
        rec.Title = next.Title;
        // The thumbnail is made from Small when one is given, otherwise from the full image.
        addPicture(rec, next.Image, next.Small.isNull() ? PictureFile::Thumbnail(next.Image) : PictureFile::Thumbnail(next.Small));
        stored << rec;
        // Each equipment in the batch gets at most one cover, so each EqiId enters covered at most
        // once.
        if (rec.IsCover)
            covered << rec.EqiId;
    }
    if (progress && !progress(count, count))
        throw EAbort();
    t.Commit();
    // One notice per newly covered equipment, sent after the single commit for the whole batch.
    coversChanged(covered);
    return stored;
}

void TAssetFileStore::UpdatePicture(const RPicture &rec)
{
    TTransaction t;
    updateLogged(QStringLiteral("eqimages"), rec.Id, [&] {
        // Only Title and Note change here; the cover flag changes through SetCover and the image
        // bytes never change.
        requireOne(Database().Execute(QStringLiteral("update eqimages set Title=:Title,[Note]=:Note where Id=:Id"),
                                      {DBParam(QStringLiteral("Title"), text(rec.Title)), DBParam(QStringLiteral("Note"), text(rec.Note)),
                                       DBParam(QStringLiteral("Id"), rec.Id)}));
    });
    t.Commit();
}

void TAssetFileStore::SetCover(int eqiId, int pictureId)
{
    TTransaction t;
    // previous is the lowest Id among the equipment's other cover rows. A null result gives 0
    // through toInt, meaning there is no other cover. It is the row the audit trail reads around
    // the clearing update below.
    const int previous = scalarInt(QStringLiteral("select min(Id) from eqimages where EqiId=:EqiId and IsCover=:Yes and Id<>:Id"),
                                   {DBParam(QStringLiteral("EqiId"), eqiId), DBParam(QStringLiteral("Yes"), true),
                                    DBParam(QStringLiteral("Id"), pictureId)});
    // only the rows that are covers: the embedded engine writes a changed row again whole,
    // photograph and all
    if (previous > 0)
        updateLogged(QStringLiteral("eqimages"), previous, [&] {
            Database().Execute(QStringLiteral("update eqimages set IsCover=:No where EqiId=:EqiId and Id<>:Id and IsCover=:Yes"),
                               {DBParam(QStringLiteral("No"), false), DBParam(QStringLiteral("EqiId"), eqiId),
                                DBParam(QStringLiteral("Id"), pictureId), DBParam(QStringLiteral("Yes"), true)});
        });
    updateLogged(QStringLiteral("eqimages"), pictureId, [&] {
        // requireOne throws when the picture does not exist or belongs to another equipment.
        requireOne(Database().Execute(QStringLiteral("update eqimages set IsCover=:Yes where EqiId=:EqiId and Id=:Id"),
                                      {DBParam(QStringLiteral("Yes"), true), DBParam(QStringLiteral("EqiId"), eqiId),
                                       DBParam(QStringLiteral("Id"), pictureId)}));
    });
    // The note goes in before the commit, so other workstations learn of it together with the
    // change.
    noteCover(eqiId);
    t.Commit();
    // This program's windows are told only after the commit.
    coversChanged({eqiId});
}

void TAssetFileStore::SaveThumb(int pictureId, const QByteArray &thumb)
{
    TTransaction t;
    storeThumb(pictureId, thumb);
    t.Commit();
}

void TAssetFileStore::DeleteThumbsOf(TDatabase &db, int eqiId)
{
    // Does nothing on a database that still needs the schema upgrade. It uses the db passed in and
    // opens no transaction, so it runs in whatever transaction the caller has open.
    if (!TSchema::NeedsUpgrade(db))
        db.Execute(QStringLiteral("delete from eqithumb where EqiId=:EqiId"), {DBParam(QStringLiteral("EqiId"), eqiId)});
}

void TAssetFileStore::DeleteAllThumbs(TDatabase &db)
{
    // Same upgrade check as DeleteThumbsOf; clears every stored thumbnail of every equipment.
    if (!TSchema::NeedsUpgrade(db))
        db.Execute(QStringLiteral("delete from eqithumb"));
}

void TAssetFileStore::DeletePicture(const RPicture &rec)
{
    TTransaction t;
    // Whether the picture was a cover is read before it is deleted, because afterwards it cannot
    // be.
    const int wasCover = scalarInt(QStringLiteral("select count(*) from eqimages where Id=:Id and IsCover=:Yes"),
                                   {DBParam(QStringLiteral("Id"), rec.Id), DBParam(QStringLiteral("Yes"), true)});
    TAuditTrail().Deleting(QStringLiteral("eqimages"), rec.Id);
    // The thumbnail row is deleted with the picture so that no eqithumb row is left for an Id that
    // no longer exists.
    Database().Execute(QStringLiteral("delete from eqithumb where ImageId=:Id"), {DBParam(QStringLiteral("Id"), rec.Id)});
    Database().Execute(QStringLiteral("delete from eqimages where Id=:Id"), {DBParam(QStringLiteral("Id"), rec.Id)});
    if (wasCover) {
        // The remaining picture with the lowest Id becomes the new cover. For pictures 4 (cover),
        // 6 and 9, deleting 4 makes 6 the cover. When none remain, noteCover still runs so other
        // workstations redraw without a cover.
        const int next = scalarInt(QStringLiteral("select min(Id) from eqimages where EqiId=:EqiId"), {DBParam(QStringLiteral("EqiId"), rec.EqiId)});
        if (next > 0)
            updateLogged(QStringLiteral("eqimages"), next, [&] {
                Database().Execute(QStringLiteral("update eqimages set IsCover=:Yes where Id=:Id"),
                                   {DBParam(QStringLiteral("Yes"), true), DBParam(QStringLiteral("Id"), next)});
            });
        noteCover(rec.EqiId);
    }
    t.Commit();
    // wasCover is a count of 0 or 1, used as a flag.
    if (wasCover)
        coversChanged({rec.EqiId});
}

// Addresses one picture's bytes by table, column, key column and key value; the report reads the
// image through it.
TBlobCell TAssetFileStore::ImageCell(int pictureId) { return {QStringLiteral("eqimages"), QStringLiteral("ImageData"), QStringLiteral("Id"), pictureId}; }

// Same shape as ImageCell, for a document's bytes in eqifile.FileData.
TBlobCell TAssetFileStore::FileCell(int fileId) { return {QStringLiteral("eqifile"), QStringLiteral("FileData"), QStringLiteral("Id"), fileId}; }

void TAssetFileStore::AddFile(REqiFile &rec, QIODevice &source, qint64 size, const TBlobProgress &progress, TDatabase &db)
{
    TTransaction t(db);
    // AddTime is set before the insert, so the record and the stored row carry the same time.
    rec.AddTime = QDateTime::currentDateTime();
    // the row goes in without the bytes, which follow in chunks
    const int id = InsertWithNewId(db, QStringLiteral("eqifile"), [&](int newId) {
                       return db.Execute(QStringLiteral("insert into eqifile(Id,EqiId,Title,Source,FileData,[Note],AddTime)"
                                                        "values(:Id,:EqiId,:Title,:Source,:FileData,:Note,:AddTime)"),
                                         {DBParam(QStringLiteral("Id"), newId), DBParam(QStringLiteral("EqiId"), rec.EqiId),
                                          DBParam(QStringLiteral("Title"), text(rec.Title)), DBParam(QStringLiteral("Source"), text(rec.Source)),
                                          DBParam(QStringLiteral("FileData"), QByteArray()), DBParam(QStringLiteral("Note"), text(rec.Note)),
                                          DBParam(QStringLiteral("AddTime"), rec.AddTime)});
                   }).Id;
    // The bytes stream from source into the row just inserted, with progress, inside the same
    // transaction. rec.Id is set only after Commit returns.
    db.WriteBlob(FileCell(id), source, size, progress);
    // The trail uses the same db as the write, not Database().
    TAuditTrail(db).Added(QStringLiteral("eqifile"), id);
    t.Commit();
    rec.Id = id;
}

void TAssetFileStore::UpdateFile(const REqiFile &rec)
{
    TTransaction t;
    updateLogged(QStringLiteral("eqifile"), rec.Id, [&] {
        requireOne(Database().Execute(QStringLiteral("update eqifile set Title=:Title,[Note]=:Note where Id=:Id"),
                                      {DBParam(QStringLiteral("Title"), text(rec.Title)), DBParam(QStringLiteral("Note"), text(rec.Note)),
                                       DBParam(QStringLiteral("Id"), rec.Id)}));
    });
    t.Commit();
}

void TAssetFileStore::LinkFile(int fileId, int eqiId)
{
    TTransaction t;
    const TDBParameters p{DBParam(QStringLiteral("FileId"), fileId), DBParam(QStringLiteral("EqiId"), eqiId)};
    // The file already reaches this equipment by ownership or by link, so linking it again writes
    // nothing.
    const bool shared = scalarInt(QStringLiteral("select count(*) from eqifile where Id=:FileId and EqiId=:EqiId"), p) > 0
                        || scalarInt(QStringLiteral("select count(*) from eqifilelink where FileId=:FileId and EqiId=:EqiId"), p) > 0;
    if (!shared) {
        // A file that was removed meanwhile throws EInformation rather than leaving a link to
        // nothing.
        if (scalarInt(QStringLiteral("select count(*) from eqifile where Id=:Id"), {DBParam(QStringLiteral("Id"), fileId)}) == 0)
            throw EInformation(QStringLiteral("记录已被其他用户删除."));
        Database().Execute(QStringLiteral("insert into eqifilelink(FileId,EqiId)values(:FileId,:EqiId)"), p);
        TAuditTrail().LogOfEquipment(eqiId, QStringLiteral("eqifilelink"), fileId, AuditAction::Added, QStringLiteral("FileId"), QString(),
                                     QString::number(fileId));
    }
    t.Commit();
}

void TAssetFileStore::RemoveFile(int fileId, int eqiId)
{
    TTransaction t;
    const TDBParameters p{DBParam(QStringLiteral("FileId"), fileId), DBParam(QStringLiteral("EqiId"), eqiId)};
    // The equipment's link is removed first. When no link was removed, the equipment is taken as
    // the owner and the code below decides the file's fate.
    if (Database().Execute(QStringLiteral("delete from eqifilelink where FileId=:FileId and EqiId=:EqiId"), p) == 0) {
        // heir is the lowest EqiId still linked to the file. For a file owned by 4 and linked to 7
        // and 9, removing it from 4 makes 7 the owner and deletes the (file, 7) link, while 9
        // stays linked.
        const int heir = scalarInt(QStringLiteral("select min(EqiId) from eqifilelink where FileId=:FileId"), {p[0]});
        if (heir > 0) {
            updateLogged(QStringLiteral("eqifile"), fileId, [&] {
                Database().Execute(QStringLiteral("update eqifile set EqiId=:EqiId where Id=:FileId"),
                                   {DBParam(QStringLiteral("EqiId"), heir), p[0]});
            });
            Database().Execute(QStringLiteral("delete from eqifilelink where FileId=:FileId and EqiId=:EqiId"),
                               {p[0], DBParam(QStringLiteral("EqiId"), heir)});
        } else {
            // No links remain, so the file row itself is deleted, but only where this equipment
            // owns it; an eqiId that neither owns nor links the file deletes nothing.
            TAuditTrail().Deleting(QStringLiteral("eqifile"), fileId);
            Database().Execute(QStringLiteral("delete from eqifile where Id=:FileId and EqiId=:EqiId"), p);
        }
    } else {
        // A removed link is logged against the equipment, with the file Id as the old value.
        TAuditTrail().LogOfEquipment(eqiId, QStringLiteral("eqifilelink"), fileId, AuditAction::Deleted, QStringLiteral("FileId"),
                                     QString::number(fileId), QString());
    }
    t.Commit();
}
