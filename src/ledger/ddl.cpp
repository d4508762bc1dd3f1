/*
 * Runs a schema statement on a raw query in the connection's dialect, raising the engine's text,
 * or the driver's text when that is blank.
 */
#include "ddl.h"

#include "data/errors.h"

#include <QSqlError>
#include <QSqlQuery>

void ExecuteDDL(TDatabase &db, const QString &sql)
{
    db.EnsureOpen();
    QSqlQuery query(db.Handle());
    if (!query.exec(db.Dialect().translate(sql))) {
        QString text = query.lastError().databaseText().trimmed();
        if (text.isEmpty())
            text = query.lastError().text().trimmed();
        throw EDatabaseError(text, sql);
    }
}
