#include "newerschema.h"

#include "database.h"
#include "dbdef.h"
#include "keyvaluekeys.h"

#include <QSqlDatabase>
#include <QSqlQuery>

int NewerSchemaVersion(QSqlDatabase &db)
{
    // read before any statement of the program runs on the connection; a database without the
    // table (one being made) fails the statement, which only means no version
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select Value from keyvalue where KeyId=%1").arg(int(KeyValueKey::SchemaVersion))) || !query.next())
        return 0;
    const int version = query.value(0).toString().trimmed().toInt();
    return version > TDbDef::NewestVersion() ? version : 0;
}

QString NewerSchemaMessage(TDatabase &db)
{
    if (!db.IsReadOnly())
        return QString();
    QSqlDatabase connection = db.Handle();
    const int version = NewerSchemaVersion(connection);
    if (version == 0)
        return QString();
    return QStringLiteral("数据库是第 %1 版的, 而本程序只认识到第 %2 版: 它已被较新的程序升级过, 本程序只能读取它, 不能写入.\r\n"
                          "请使用较新版本的程序.")
        .arg(version)
        .arg(TDbDef::NewestVersion());
}
