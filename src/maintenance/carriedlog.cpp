/*
 * Carries the audit log rows written after a backup's last log Id from the current database into
 * the restored one. After reads every column but Id into memory, oldest first, before the restore
 * replaces the database; WriteTo later inserts them through one batch, so the restored log gives
 * them new Ids.
 */
#include "carriedlog.h"

#include "data/audittrail.h"
#include "data/batchstatement.h"
#include "data/database.h"

#include <QSqlQuery>

namespace {
// every column of a row but its Id, which the restored log gives anew
const QStringList Columns = {QStringLiteral("At"), QStringLiteral("LoginId"), QStringLiteral("Host"), QStringLiteral("Tbl"),
                             QStringLiteral("RecId"), QStringLiteral("RecCode"), QStringLiteral("[Action]"), QStringLiteral("Field"),
                             QStringLiteral("OldValue"), QStringLiteral("NewValue")};
// Brackets around a reserved column name are dropped for its parameter: "[Action]" becomes
// ":Action".
QString parameter(QString column) { return QLatin1Char(':') + column.remove(QLatin1Char('[')).remove(QLatin1Char(']')); }
} // namespace

TCarriedLog TCarriedLog::After(TDatabase &db, qint64 lastId)
{
    TCarriedLog log;
    // A database without an audit log gives an empty log, which WriteTo skips.
    if (!TAuditTrail::Exists(db))
        return log;
    auto query = db.OpenQuery(QStringLiteral("select %1 from auditlog where Id>:Id order by Id").arg(Columns.join(QStringLiteral(", "))),
                              {DBParam(QStringLiteral("Id"), lastId)});
    while (query->next()) {
        QVariantList row;
        // Values are read by position, so the order of Columns is both the row's order and the
        // order WriteTo binds in.
        for (qsizetype i = 0; i < Columns.size(); ++i)
            row << query->value(int(i));
        log.m_rows.push_back(row);
    }
    return log;
}

void TCarriedLog::WriteTo(TDatabase &db) const
{
    if (m_rows.empty())
        return;
    QStringList parameters;
    for (const QString &column : Columns)
        parameters << parameter(column);
    auto insert = db.CreateBatch(
        QStringLiteral("insert into auditlog(%1) values(%2)").arg(Columns.join(QStringLiteral(", ")), parameters.join(QStringLiteral(", "))));
    std::vector<int> positions;
    // Each parameter's position is looked up once, by its name without the colon, and reused for
    // every row.
    for (const QString &p : parameters)
        positions.push_back(insert->Position(p.mid(1)));
    for (const QVariantList &row : m_rows) {
        for (size_t i = 0; i < positions.size(); ++i)
            insert->Bind(positions[i], row[qsizetype(i)]);
        insert->Exec();
    }
    insert->Finish();
}
