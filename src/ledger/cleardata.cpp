#include "cleardata.h"

#include "equipmentrows.h"

#include "data/audittrail.h"
#include "data/schema.h"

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
    QStringList tables;
    for (const QString &sql : Statements(scope, defs)) {
        db.Execute(sql);
        tables << sql.section(QLatin1Char(' '), 2);
    }
    // the links of shared documents go with the documents, where the upgrade made them
    if (scope == Scope::All && TSchema::ExistingTables(db).contains(QStringLiteral("eqifilelink"), Qt::CaseInsensitive)) {
        db.Execute(QStringLiteral("delete from eqifilelink"));
        tables << QStringLiteral("eqifilelink");
    }
    // the other workstations' lists of these tables empty as the transaction commits: one note
    // a table, not one a row
    for (const QString &table : tables)
        db.NoteTableChange(table);
    // the log itself is never cleared: it says what went
    TAuditTrail(db).Log(QString(), QVariant(), QString(), AuditAction::Cleared, QString(), QString(), tables.join(QStringLiteral(", ")));
    t.Commit();
}
