#include "auditlogset.h"

#include "auditcaptions.h"

#include "admin/rights.h"
#include "data/audittrail.h"
#include "data/dbdef.h"
#include "data/errors.h"
#include "ledger/coderight.h"
#include "ledger/criteria.h"

namespace {

const QString Columns = QStringLiteral("select Id, At, LoginId, Host, Tbl as TblName, RecId, RecCode, [Action], Field as FieldName, "
                                       "OldValue, NewValue from auditlog where 1=1");
const QString Newest = QStringLiteral(" order by Id desc");

// The tables whose rows point to an equipment (a column EqiId, a sub-ledger's MsrId), as a list
// for "Tbl in (...)": the rows the log wrote before it named the equipment are matched by the
// code they carry.
const QString &ownerTables()
{
    static const QString list = [] {
        QStringList names;
        auto add = [&names](const QString &table, const QString &column) {
            if (column.compare(QLatin1String("EqiId"), Qt::CaseInsensitive) == 0
                && table.compare(QLatin1String("auditlog"), Qt::CaseInsensitive) != 0)
                names << QLatin1Char('\'') + table + QLatin1Char('\'');
        };
        auto addStep = [&add](const TSchemaStep &step) {
            for (const TDbTable &t : step.Tables)
                for (const TDbColumn &c : t.Columns)
                    add(t.Name, c.Name);
            for (const TDbAddedColumn &c : step.Columns)
                add(c.Table, c.Column.Name);
        };
        addStep(TDbDef::Base());
        for (const TSchemaStep &step : TDbDef::Upgrades())
            addStep(step);
        names.removeDuplicates();
        return names.join(QStringLiteral(", "));
    }();
    return list;
}

// the rows written before the log named the equipment: an equipment's own rows, and those of
// the tables that point to an equipment
QString olderEquipmentRow() { return QStringLiteral("(Tbl='equipments' or Tbl in (%1) or Tbl like 'accountable%')").arg(ownerTables()); }

} // namespace

TAuditLogWhere::TAuditLogWhere()
{
    At1Fld = AddField(TFieldKind::DateTime, QStringLiteral("At1"), QString());
    At2Fld = AddField(TFieldKind::DateTime, QStringLiteral("At2"), QString());
    LoginIdFld = AddField(TFieldKind::WideString, QStringLiteral("LoginId"), QString(), true, 50);
    EquipmentFld = AddField(TFieldKind::WideString, QStringLiteral("Equipment"), QString(), true, 50);
    TblFld = AddField(TFieldKind::WideString, QStringLiteral("Tbl"), QString(), true, 50);
    ActionFld = AddField(TFieldKind::WideString, QStringLiteral("Action"), QString(), true, 20);
    Start();
}

TAuditLogSet::TAuditLogSet(TDatabase &db) : TQuerySet(db)
{
    AddField(TFieldKind::Integer, QStringLiteral("Id"), QStringLiteral("序号"));
    AddField(TFieldKind::DateTime, QStringLiteral("At"), QStringLiteral("时间"));
    AddField(TFieldKind::WideString, QStringLiteral("LoginId"), QStringLiteral("操作员"), true, 50);
    AddField(TFieldKind::WideString, QStringLiteral("Host"), QStringLiteral("工作站"), true, 100);
    // the table and the column as the log stores them, shown under the names the user knows
    AddField(TFieldKind::WideString, QStringLiteral("TblName"), QString(), false, 50);
    Query().AddLookupField(TFieldKind::WideString, QStringLiteral("Tbl"), QStringLiteral("数据表"), QStringLiteral("TblName"),
                           [](const QVariant &table) { return QVariant(AuditCaptions::Table(table.toString())); }, true, 50);
    AddField(TFieldKind::Integer, QStringLiteral("RecId"), QStringLiteral("记录号"));
    AddField(TFieldKind::WideString, QStringLiteral("RecCode"), QStringLiteral("编号"), true, 100);
    AddField(TFieldKind::WideString, QStringLiteral("Action"), QStringLiteral("操作"), true, 20);
    AddField(TFieldKind::WideString, QStringLiteral("FieldName"), QString(), false, 50);
    Query().AddLookupField(TFieldKind::WideString, QStringLiteral("Field"), QStringLiteral("字段"), QStringLiteral("TblName,FieldName"),
                           [](const QVariant &key) {
                               const QVariantList names = key.toList();
                               return QVariant(AuditCaptions::Field(names.value(0).toString(), names.value(1).toString()));
                           },
                           true, 50);
    AddField(TFieldKind::Memo, QStringLiteral("OldValue"), QStringLiteral("原值"));
    AddField(TFieldKind::Memo, QStringLiteral("NewValue"), QStringLiteral("新值"));
    Query().SetReadInSlices(true);
}

void TAuditLogSet::CheckReady(TDatabase &db)
{
    if (!TAuditTrail::Exists(db))
        throw EInformation(QStringLiteral("数据库需要升级: 升级之后才有操作日志. 请用有\"操作员及权限管理\"权限的操作员登陆并升级数据库."));
}

QString TAuditLogSet::equipmentRow() const
{
    if (!TAuditTrail::KnowsEquipment(Db()))
        return olderEquipmentRow();
    return QStringLiteral("(EqiId<>0 or (EqiId is null and %1))").arg(olderEquipmentRow());
}

QString TAuditLogSet::otherRow() const
{
    const QString older = QStringLiteral("(coalesce(Tbl, '') not in ('equipments', %1) and coalesce(Tbl, '') not like 'accountable%')").arg(ownerTables());
    if (!TAuditTrail::KnowsEquipment(Db()))
        return older;
    return QStringLiteral("(EqiId=0 or (EqiId is null and %1))").arg(older);
}

QString TAuditLogSet::aboutEquipment(TSqlCriteria &c, const TEquipmentSelect &equipment) const
{
    // before the log named the equipment, a row of a table pointing to one carried its code
    const QString older = QStringLiteral("((Tbl='equipments' and RecId in (%1)) or ((Tbl in (%2) or Tbl like 'accountable%') and RecCode in (%3)))")
                              .arg(equipment(c, QStringLiteral("Id")), ownerTables(), equipment(c, QStringLiteral("Code")));
    if (!TAuditTrail::KnowsEquipment(Db()))
        return older;
    return QStringLiteral("(EqiId in (%1) or (EqiId is null and %2))").arg(equipment(c, QStringLiteral("Id")), older);
}

void TAuditLogSet::appendRights(TSqlCriteria &c) const
{
    const TDataRights &rights = DataRights();
    const bool limited = !rights.CodePrefix.isEmpty() || !rights.DeptRestriction.isEmpty();
    const bool administrator = HasRight(Rights::Operators);
    if (!limited && administrator)
        return;
    // an operator limited by code or department sees the rows of the equipment he may see now
    // (not those of equipment deleted since, whose department is no longer known)
    const QString equipment = !limited ? equipmentRow() : aboutEquipment(c, [&rights](TSqlCriteria &criteria, const QString &column) {
        return QStringLiteral("select %1 from equipments where %2 %3")
            .arg(column, criteria.StartsWithClause(QStringLiteral("Code"), rights.CodePrefix), rights.DeptRestriction);
    });
    // the rows of the other tables (departments, operators, options, ...) are the administrator's
    c.Append(QStringLiteral(" and ") + (administrator ? QStringLiteral("(%1 or %2)").arg(equipment, otherRow()) : equipment));
}

void TAuditLogSet::run(TSqlCriteria &c)
{
    appendRights(c);
    try {
        Run(Columns + c.Text() + Newest, c.Params());
    } catch (const EAbort &) {
        throw;
    } catch (const EInformation &) {
        throw;
    } catch (const Exception &e) {
        // the operator's department condition is text of the administrator's making
        if (DataRights().DeptRestriction.isEmpty())
            throw;
        throw EInformation(QStringLiteral("sql语句出错, 请检查部门查阅权限的设置. 原文如下:") + e.message());
    }
}

void TAuditLogSet::Search(const TAuditLogWhere &where)
{
    CheckReady(Db());
    TSqlCriteria c;
    if (!where.At1Fld->IsNull())
        c.OnOrAfter(QStringLiteral("At"), where.At1Fld->AsDateTime().date());
    // the last day counts whole
    if (!where.At2Fld->IsNull())
        c.Append(QStringLiteral(" and At<") + c.Bind(QDateTime(where.At2Fld->AsDateTime().date().addDays(1), QTime(0, 0))));
    const QString login = where.LoginIdFld->AsString().trimmed();
    if (!login.isEmpty())
        c.Equals(QStringLiteral("LoginId"), login);
    const QString table = where.TblFld->AsString().trimmed();
    if (!table.isEmpty()) {
        QStringList markers;
        for (const QString &name : AuditCaptions::TablesNamed(table))
            markers << c.Bind(name);
        c.Append(QStringLiteral(" and Tbl in (%1)").arg(markers.join(QStringLiteral(", "))));
    }
    const QString action = where.ActionFld->AsString().trimmed();
    if (!action.isEmpty())
        c.Equals(QStringLiteral("[Action]"), action);
    const QString equipment = where.EquipmentFld->AsString().trimmed();
    if (!equipment.isEmpty()) {
        // the equipment named by its code or name now, and the rows that carry the code an
        // equipment had then (also one deleted since)
        const QString about = aboutEquipment(c, [&equipment](TSqlCriteria &criteria, const QString &column) {
            return QStringLiteral("select %1 from equipments where Code=%2 or EqiName=%3").arg(column, criteria.Bind(equipment), criteria.Bind(equipment));
        });
        c.Append(QStringLiteral(" and (%1 or (%2 and RecCode=%3))").arg(about, equipmentRow(), c.Bind(equipment)));
    }
    run(c);
}

void TAuditLogSet::ForEquipment(int id)
{
    CheckReady(Db());
    TSqlCriteria c;
    c.Append(QStringLiteral(" and ") + aboutEquipment(c, [id](TSqlCriteria &criteria, const QString &column) {
                 return QStringLiteral("select %1 from equipments where Id=%2").arg(column, criteria.Bind(id));
             }));
    run(c);
}

QStringList TAuditLogSet::Tables() { return AuditCaptions::Tables(); }

QStringList TAuditLogSet::Actions()
{
    return {AuditAction::Added,    AuditAction::Changed, AuditAction::Deleted,  AuditAction::Imported,
            AuditAction::Restored, AuditAction::Cleared, AuditAction::TemplateSaved};
}
