/*
 * Builds the data sets the equipment card prints for one equipment. Accessories, checks, moves and
 * repairs are plain query results. The cover and picture sets are tables built here row by row:
 * each image's bytes are read through the store's blob cell and decoded to fit PrintBound before
 * the next row is read. AssetFileCardSets calls picturesOf twice, once for covers only and once
 * for all pictures, so a cover is read and decoded in both sets.
 */
#include "assetfilereport.h"
#include "assetfilestore.h"
#include "picturefile.h"

#include "data/database.h"
#include "data/recordset.h"
#include "data/schema.h"

#include <QBuffer>
#include <QImage>

namespace {
// a picture prints at most about 10 cm wide at 300 dots per inch
const QSize PrintBound(1200, 1200);

// Every plain set binds the single parameter EqiId, so each SQL passed in must name it as :EqiId.
std::shared_ptr<TReportData> rowsOf(const QString &sql, int equipmentId)
{
    return EqiCardRows(sql, {DBParam(QStringLiteral("EqiId"), equipmentId)});
}

// The pictures with their images decoded for print, one image in memory at a time as read.
std::shared_ptr<TReportData> picturesOf(int equipmentId, bool coverOnly)
{
    const QStringList names{QStringLiteral("Title"), QStringLiteral("Note"), QStringLiteral("IsCover"), QStringLiteral("Image")};
    std::vector<QVariantList> rows;
    // An Id of zero or less, or a database whose schema still needs the upgrade, gives an empty
    // table that keeps the four column names, so the card still gets the set.
    if (equipmentId > 0 && !TSchema::NeedsUpgrade(Database())) {
        TRecordSet set;
        TDBParameters params{DBParam(QStringLiteral("EqiId"), equipmentId)};
        QString sql = QStringLiteral("select Id,Title,[Note],IsCover from eqimages where EqiId=:EqiId");
        if (coverOnly) {
            sql += QStringLiteral(" and IsCover=:Yes");
            params.push_back(DBParam(QStringLiteral("Yes"), true));
        }
        set.Open(sql + QStringLiteral(" order by Id"), params);
        const TDataSet &data = set.DataSet();
        for (int r = 0; r < data.RecordCount(); ++r) {
            QBuffer bytes;
            bytes.open(QIODevice::WriteOnly);
            // Column 0 is the picture Id and only addresses the image blob. Columns 1 to 3 become
            // Title, Note and IsCover, and the decoded image is added last to match names.
            Database().ReadBlob(TAssetFileStore::ImageCell(data.CellValue(r, data.Fields(0)).toInt()), bytes);
            rows.push_back({data.CellValue(r, data.Fields(1)), data.CellValue(r, data.Fields(2)), data.CellValue(r, data.Fields(3)),
                            PictureFile::Decode(bytes.data(), PrintBound)});
        }
    }
    return std::make_shared<TTableReportData>(names, std::move(rows));
}
} // namespace

std::vector<TEqiCardSet> AssetFileCardSets(int equipmentId)
{
    // The order of this list is the order of the sets the card receives.
    return {{EqiCardSet::Cover, picturesOf(equipmentId, true)},
            {EqiCardSet::Accessories, rowsOf(QStringLiteral("select * from accessories where EqiId=:EqiId order by Id"), equipmentId)},
            {EqiCardSet::Checks,
             rowsOf(QStringLiteral("select * from checkup where EqiId=:EqiId order by CheckDate desc, Id desc"), equipmentId)},
            {EqiCardSet::Moves, rowsOf(QStringLiteral("select * from move where EqiId=:EqiId order by MoveDate, Id"), equipmentId)},
            {EqiCardSet::Repairs, rowsOf(QStringLiteral("select * from repair where EqiId=:EqiId order by SendDate, Id"), equipmentId)},
            {EqiCardSet::Pictures, picturesOf(equipmentId, false)}};
}
