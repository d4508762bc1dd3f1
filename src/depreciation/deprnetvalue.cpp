#include "deprnetvalue.h"

#include "depreciationledger.h"

#include "data/database.h"

#include <QSqlQuery>

QHash<int, double> DepreciationNetValues(TDatabase &db, int month)
{
    TDepreciationLedger::RequireTables(db);
    QHash<int, double> values;
    auto q = db.OpenQuery(QStringLiteral("select d.EqiId, d.NetValue from deprdetail d where d.Period=(select max(x.Period) from deprdetail x "
                                         "where x.EqiId=d.EqiId and x.Period<=:Period and x.Amount is not null)"),
                          {DBParam(QStringLiteral("Period"), month)});
    while (q->next())
        values.insert(q->value(0).toInt(), q->value(1).toDouble());
    return values;
}
