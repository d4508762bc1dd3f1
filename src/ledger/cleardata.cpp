#include "cleardata.h"

#include "equipmentrows.h"

QStringList TClearData::Statements(Scope scope, const RAccountXs &defs)
{
    QStringList sql = {QStringLiteral("delete from move"), QStringLiteral("delete from repair"), QStringLiteral("delete from checkup"),
                       QStringLiteral("delete from partfixs"), QStringLiteral("delete from partrepairs")};
    if (scope == Scope::All) {
        sql << QStringLiteral("delete from accessories") << QStringLiteral("delete from eqimages") << QStringLiteral("delete from eqifile");
        for (const RAccountX &def : defs)
            sql << QStringLiteral("delete from %1").arg(AccountTableName(def.Id));
        sql << QStringLiteral("delete from equipments") << QStringLiteral("delete from parts");
    }
    return sql;
}

void TClearData::Clear(Scope scope, const RAccountXs &defs, TDatabase &db)
{
    TTransaction t(db);
    if (scope == Scope::All)
        EquipmentRows::DeleteAll(db);
    for (const QString &sql : Statements(scope, defs))
        db.Execute(sql);
    t.Commit();
}
