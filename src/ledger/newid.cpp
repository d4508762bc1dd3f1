#include "newid.h"

#include "data/errors.h"

#include <QSqlQuery>
#include <chrono>
#include <thread>

namespace {
// Enough for every workstation of a shared ledger to get its turn.
constexpr int MaxAttempts = 20;
}

QVariant ScalarValue(TDatabase &db, const QString &sql, const TDBParameters &params)
{
    auto query = db.OpenQuery(sql, params);
    if (!query->next())
        return QVariant();
    return query->value(0);
}

TNewIdResult InsertWithNewId(TDatabase &db, const QString &table, const std::function<int(int id)> &insertRows)
{
    const QString maxSql = QStringLiteral("select max(Id) from %1").arg(table);
    // inside a caller's transaction a failed statement cannot be retried on its own
    const bool canRetry = !db.InTransaction();
    for (int attempt = 1;; ++attempt) {
        int id = 0;
        try {
            TTransaction t(db);
            id = ScalarValue(db, maxSql).toInt() + 1;
            const int rows = insertRows(id);
            t.Commit();
            return {id, rows};
        } catch (const EDatabaseError &e) {
            if (!canRetry || attempt >= MaxAttempts)
                throw;
            // the embedded engine refuses a writer while another connection writes (two
            // transactions that both read first cannot both go on): let the other one finish
            // and try again afresh
            if (db.Dialect().IsBusy(e.engineText())) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10 * attempt));
                continue;
            }
            const QVariant taken = ScalarValue(db, QStringLiteral("select count(*) from %1 where Id=:Id").arg(table),
                                               {DBParam(QStringLiteral("Id"), id)});
            if (taken.toInt() == 0)
                throw;
            // a workstation that keeps inserting would otherwise win every round: wait a little
            // longer each time so that it can finish
            std::this_thread::sleep_for(std::chrono::milliseconds(5 * attempt));
        }
    }
}
