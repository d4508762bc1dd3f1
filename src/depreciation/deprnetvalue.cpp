#include "deprnetvalue.h"

#include "depreciationledger.h"

#include "data/database.h"
#include "data/schema.h"
#include "ledger/criteria.h"
#include "ledger/newid.h"

#include <QSqlQuery>

QHash<int, double> DepreciationNetValues(TDatabase &db, int month)
{
    TDepreciationLedger::RequireTables(db);
    TSqlCriteria c;
    QHash<int, double> values;
    auto q = db.OpenQuery(QStringLiteral("select EqiId, DeprNet from (%1) x").arg(DepreciationLatestRows(c, month)), c.Params());
    while (q->next())
        values.insert(q->value(0).toInt(), q->value(1).toDouble());
    return values;
}

QString DepreciationLatestRows(TSqlCriteria &c, int month)
{
    // the latest month of each equipment first: one pass over the posted rows, then one look-up
    // of each by its key, where a correlated max() would search the rows again for every row
    return QStringLiteral("select d.EqiId, d.Accum as DeprAccum, d.NetValue as DeprNet from deprdetail d inner join "
                          "(select EqiId, max(Period) as LastPeriod from deprdetail where Period<=%1 and Amount is not null group by EqiId) l "
                          "on l.EqiId=d.EqiId and l.LastPeriod=d.Period")
        .arg(c.Bind(month));
}

bool DepreciationPostedBy(TDatabase &db, int month)
{
    if (TSchema::NeedsUpgrade(db))
        return false;
    return ScalarValue(db, QStringLiteral("select count(*) from deprperiod where Period<=:Period"), {DBParam(QStringLiteral("Period"), month)}).toInt() > 0;
}
