/*
 * Reads the equipment file's sub-records through four query sets and a few free functions. Each
 * set declares its columns in its constructor, loads one equipment's rows with OpenFor, and copies
 * the row it is positioned on into a plain record with Current. Each constructor declares the
 * columns that Current reads, so a column added to one must be added to the other. Both picture
 * queries share the SQL shape built by picturesWithThumbs, which chooses between the separate
 * thumbnail table and the picture row's own thumbnail.
 */
#include "assetfilesets.h"

#include "admin/optionlist.h"
#include "admin/options.h"
#include "data/schema.h"
#include "ledger/newid.h"

#include <QSqlQuery>

namespace {
// A null column becomes an invalid QVariant rather than 0 or an empty date, so a blank quantity or
// date stays blank in the record.
QVariant valueOf(const TField *f) { return f->IsNull() ? QVariant() : f->Value(); }

// The pictures with their small copies: the copy's own row where it was made from the picture
// as it is now, otherwise the copy an earlier version kept in the picture's row. That one is read
// only where there is no other: it lies behind the picture, whose pages the embedded engine
// reads through to reach it.
QString picturesWithThumbs(const QString &columns, const QString &condition)
{
    // A thumbnail row matches only while its ImageSize equals the current length of ImageData; the
    // store writes ImageSize from that length, so a picture whose data later changed size falls
    // back to i.Thumb. The columns in %1 come first, so Thumb is always the last column, and
    // CoverThumbs reads it by that position.
    return QStringLiteral("select %1,coalesce(t.Thumb,i.Thumb) as Thumb from eqimages i left join eqithumb t on t.ImageId=i.Id "
                          "and t.ImageSize=length(i.ImageData) where %2")
        .arg(columns, condition);
}
} // namespace

QHash<int, QByteArray> CoverThumbs(const QList<int> &eqiIds)
{
    QHash<int, QByteArray> thumbs;
    // Returning on empty input also keeps the in () list below from being empty.
    if (eqiIds.isEmpty() || TSchema::NeedsUpgrade(Database()))
        return thumbs;
    TDBParameters params{DBParam(QStringLiteral("Yes"), true)};
    QStringList names;
    // One named parameter per Id, because the list is not bound as a single value. For Ids {7, 9}
    // the condition becomes i.EqiId in (:E0,:E1).
    for (int i = 0; i < eqiIds.size(); ++i) {
        names << QStringLiteral(":E%1").arg(i);
        params.push_back(DBParam(QStringLiteral("E%1").arg(i), eqiIds[i]));
    }
    auto query = Database().OpenQuery(
        picturesWithThumbs(QStringLiteral("i.EqiId"), QStringLiteral("i.IsCover=:Yes and i.EqiId in (%1)").arg(names.join(QLatin1Char(',')))),
        params);
    // Rows with no thumbnail from either source are skipped. If one equipment has two cover rows,
    // the one read later replaces the earlier in the hash.
    while (query->next())
        if (const QByteArray thumb = query->value(1).toByteArray(); !thumb.isEmpty())
            thumbs.insert(query->value(0).toInt(), thumb);
    return thumbs;
}

QString StoredAcceptance(int eqiId)
{
    // ChkAcpt is the column that followNewestCheck in the store keeps in step with the newest
    // acceptance check.
    return ScalarValue(Database(), QStringLiteral("select ChkAcpt from equipments where Id=:Id"), {DBParam(QStringLiteral("Id"), eqiId)}).toString();
}

bool FindEqiFile(int fileId, REqiFile &rec)
{
    auto q = Database().OpenQuery(QStringLiteral("select Id, EqiId, Title, Source, [Note], AddTime from eqifile where Id=:Id"),
                                  {DBParam(QStringLiteral("Id"), fileId)});
    // rec is left untouched when no row matches.
    if (!q->next())
        return false;
    // AddTime stays a QVariant, so a null time reaches the record unchanged.
    rec = {q->value(0).toInt(), q->value(1).toInt(), q->value(2).toString(), q->value(3).toString(), q->value(4).toString(), q->value(5)};
    return true;
}

QString AccessoryFieldCaption(int index)
{
    // Indexes 0 to 2 select text captions and 3 to 5 number captions; n is the position within the
    // group, added to that group's first option list. For index 4: number is true, n is 1, the
    // list read is AccFloatCaptions + 1, and if it is blank the default caption is numbered 2.
    const bool number = index >= 3;
    const int n = index % 3;
    const QString caption = PickLists().GetList((number ? OptionList::AccFloatCaptions : OptionList::AccStrCaptions) + n).trimmed();
    return caption.isEmpty() ? (number ? QStringLiteral("数字型%1") : QStringLiteral("字符型%1")).arg(n + 1) : caption;
}

TAccessorySet::TAccessorySet(TDatabase &db) : TQuerySet(db)
{
    IdFld = AddField(TFieldKind::Integer, QStringLiteral("Id"), QStringLiteral("Id"), false);
    EqiIdFld = AddField(TFieldKind::Integer, QStringLiteral("EqiId"), QStringLiteral("EqiId"), false);
    AccNameFld = AddField(TFieldKind::WideString, QStringLiteral("AccName"), QStringLiteral("附件名称"), true, 50);
    PartNoFld = AddField(TFieldKind::WideString, QStringLiteral("PartNo"), QStringLiteral("型号规格"), true, 50);
    AccClassFld = AddField(TFieldKind::WideString, QStringLiteral("AccClass"), QStringLiteral("分类"), true, 30);
    QuantityFld = AddField(TFieldKind::Float, QStringLiteral("Quantity"), QStringLiteral("数量"));
    UnitFld = AddField(TFieldKind::WideString, QStringLiteral("Unit"), QStringLiteral("单位"), true, 20);
    // Spare-field captions are read from the options when the set is built, so a caption changed
    // later shows only in sets built after that.
    for (int i = 0; i < 3; ++i)
        StrFld[i] = AddField(TFieldKind::WideString, QStringLiteral("Str%1").arg(i + 1), AccessoryFieldCaption(i), true, 50);
    for (int i = 0; i < 3; ++i)
        FloatFld[i] = AddField(TFieldKind::Float, QStringLiteral("Float%1").arg(i + 1), AccessoryFieldCaption(3 + i));
    RemarkFld = AddField(TFieldKind::WideString, QStringLiteral("Remark"), QStringLiteral("备注"), true, 250);
}

void TAccessorySet::OpenFor(int eqiId)
{
    Open(QStringLiteral("select * from accessories where EqiId=:EqiId order by Id"), {DBParam(QStringLiteral("EqiId"), eqiId)});
}

RAccessory TAccessorySet::Current() const
{
    RAccessory r;
    // Copies whichever row the set is positioned on; the Str and Float arrays follow the same
    // order as the fields added in the constructor.
    r.Id = IdFld->AsInteger();
    r.EqiId = EqiIdFld->AsInteger();
    r.AccName = AccNameFld->AsString();
    r.PartNo = PartNoFld->AsString();
    r.AccClass = AccClassFld->AsString();
    // Quantity and the Float values go through valueOf so that a blank number is not turned into
    // 0.
    r.Quantity = valueOf(QuantityFld);
    r.Unit = UnitFld->AsString();
    for (int i = 0; i < 3; ++i) {
        r.Str[i] = StrFld[i]->AsString();
        r.Float[i] = valueOf(FloatFld[i]);
    }
    r.Remark = RemarkFld->AsString();
    return r;
}

TCheckupSet::TCheckupSet(TDatabase &db) : TQuerySet(db)
{
    IdFld = AddField(TFieldKind::Integer, QStringLiteral("Id"), QStringLiteral("Id"), false);
    EqiIdFld = AddField(TFieldKind::Integer, QStringLiteral("EqiId"), QStringLiteral("EqiId"), false);
    CheckDateFld = AddField(TFieldKind::DateTime, QStringLiteral("CheckDate"), QStringLiteral("验收日期"));
    ChkAcptFld = AddField(TFieldKind::WideString, QStringLiteral("ChkAcpt"), QStringLiteral("验收结果"), true, 20);
    CheckmanFld = AddField(TFieldKind::WideString, QStringLiteral("Checkman"), QStringLiteral("验收人"), true, 20);
    SanctionmanFld = AddField(TFieldKind::WideString, QStringLiteral("Sanctionman"), QStringLiteral("批准人"), true, 20);
    RemarkFld = AddField(TFieldKind::WideString, QStringLiteral("Remark"), QStringLiteral("备注"), true, 250);
}

void TCheckupSet::OpenFor(int eqiId)
{
    // Newest CheckDate first, and among equal dates the higher Id first.
    Open(QStringLiteral("select * from checkup where EqiId=:EqiId order by CheckDate desc, Id desc"), {DBParam(QStringLiteral("EqiId"), eqiId)});
}

RCheckup TCheckupSet::Current() const
{
    RCheckup r;
    r.Id = IdFld->AsInteger();
    r.EqiId = EqiIdFld->AsInteger();
    r.CheckDate = valueOf(CheckDateFld);
    r.ChkAcpt = ChkAcptFld->AsString();
    r.Checkman = CheckmanFld->AsString();
    r.Sanctionman = SanctionmanFld->AsString();
    r.Remark = RemarkFld->AsString();
    return r;
}

TPictureSet::TPictureSet(TDatabase &db) : TQuerySet(db)
{
    IdFld = AddField(TFieldKind::Integer, QStringLiteral("Id"), QStringLiteral("Id"), false);
    EqiIdFld = AddField(TFieldKind::Integer, QStringLiteral("EqiId"), QStringLiteral("EqiId"), false);
    TitleFld = AddField(TFieldKind::WideString, QStringLiteral("Title"), QStringLiteral("标题"), true, 100);
    NoteFld = AddField(TFieldKind::WideString, QStringLiteral("Note"), QStringLiteral("备注"), true, 255);
    IsCoverFld = AddField(TFieldKind::Boolean, QStringLiteral("IsCover"), QStringLiteral("封面"));
    // Thumb is the last column that picturesWithThumbs selects. Current does not copy it, so its
    // bytes are read from this field directly.
    ThumbFld = AddField(TFieldKind::Blob, QStringLiteral("Thumb"), QString(), false);
}

void TPictureSet::OpenFor(int eqiId)
{
    // Only thumbnail bytes are fetched, never ImageData, so listing many pictures stays small.
    Open(picturesWithThumbs(QStringLiteral("i.Id,i.EqiId,i.Title,i.[Note],i.IsCover"), QStringLiteral("i.EqiId=:EqiId order by i.Id")),
         {DBParam(QStringLiteral("EqiId"), eqiId)});
}

RPicture TPictureSet::Current() const
{
    RPicture r;
    r.Id = IdFld->AsInteger();
    r.EqiId = EqiIdFld->AsInteger();
    r.Title = TitleFld->AsString();
    r.Note = NoteFld->AsString();
    r.IsCover = IsCoverFld->AsBoolean();
    return r;
}

TEqiFileSet::TEqiFileSet(TDatabase &db) : TQuerySet(db)
{
    IdFld = AddField(TFieldKind::Integer, QStringLiteral("Id"), QStringLiteral("Id"), false);
    EqiIdFld = AddField(TFieldKind::Integer, QStringLiteral("EqiId"), QStringLiteral("EqiId"), false);
    TitleFld = AddField(TFieldKind::WideString, QStringLiteral("Title"), QStringLiteral("标题"), true, 100);
    SourceFld = AddField(TFieldKind::WideString, QStringLiteral("Source"), QStringLiteral("文件"), true, 500);
    NoteFld = AddField(TFieldKind::WideString, QStringLiteral("Note"), QStringLiteral("备注"), true, 255);
    AddTimeFld = AddField(TFieldKind::DateTime, QStringLiteral("AddTime"), QStringLiteral("添加时间"));
}

void TEqiFileSet::OpenFor(int eqiId)
{
    // Lists the files the equipment owns through eqifile.EqiId plus those linked to it through
    // eqifilelink. The same Id is bound under two names, Own and Shared. A file that is both owned
    // and linked comes back once, since it is a single eqifile row.
    Open(QStringLiteral("select Id,EqiId,Title,Source,[Note],AddTime from eqifile where EqiId=:Own or Id in (select FileId from eqifilelink "
                        "where EqiId=:Shared) order by Id"),
         {DBParam(QStringLiteral("Own"), eqiId), DBParam(QStringLiteral("Shared"), eqiId)});
}

REqiFile TEqiFileSet::Current() const
{
    REqiFile r;
    r.Id = IdFld->AsInteger();
    r.EqiId = EqiIdFld->AsInteger();
    r.Title = TitleFld->AsString();
    r.Source = SourceFld->AsString();
    r.Note = NoteFld->AsString();
    // A null AddTime stays an invalid QVariant instead of becoming a default date.
    r.AddTime = valueOf(AddTimeFld);
    return r;
}
