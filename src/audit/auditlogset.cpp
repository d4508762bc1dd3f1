#include "auditlogset.h"

#include "data/audittrail.h"
#include "data/errors.h"
#include "ledger/criteria.h"

namespace {

const QString Select = QStringLiteral("select * from auditlog where 1=1");
const QString Newest = QStringLiteral(" order by Id desc");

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
    AddField(TFieldKind::WideString, QStringLiteral("Tbl"), QStringLiteral("数据表"), true, 50);
    AddField(TFieldKind::Integer, QStringLiteral("RecId"), QStringLiteral("记录号"));
    AddField(TFieldKind::WideString, QStringLiteral("RecCode"), QStringLiteral("编号"), true, 100);
    AddField(TFieldKind::WideString, QStringLiteral("Action"), QStringLiteral("操作"), true, 20);
    AddField(TFieldKind::WideString, QStringLiteral("Field"), QStringLiteral("字段"), true, 50);
    AddField(TFieldKind::Memo, QStringLiteral("OldValue"), QStringLiteral("原值"));
    AddField(TFieldKind::Memo, QStringLiteral("NewValue"), QStringLiteral("新值"));
    Query().SetReadInSlices(true);
}

void TAuditLogSet::CheckReady(TDatabase &db)
{
    if (!TAuditTrail::Exists(db))
        throw EInformation(QStringLiteral("数据库需要升级: 升级之后才有操作日志. 请用有\"操作员及权限管理\"权限的操作员登陆并升级数据库."));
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
    if (!table.isEmpty())
        c.Equals(QStringLiteral("Tbl"), table);
    const QString action = where.ActionFld->AsString().trimmed();
    if (!action.isEmpty())
        c.Equals(QStringLiteral("[Action]"), action);
    const QString equipment = where.EquipmentFld->AsString().trimmed();
    if (!equipment.isEmpty()) {
        const QString code = c.Bind(equipment);
        const QString byName = c.Bind(equipment);
        const QString either1 = c.Bind(equipment);
        const QString either2 = c.Bind(equipment);
        c.Append(QStringLiteral(" and (RecCode=%1 or RecCode in (select Code from equipments where EqiName=%2)"
                                " or (Tbl='equipments' and RecId in (select Id from equipments where Code=%3 or EqiName=%4)))")
                     .arg(code, byName, either1, either2));
    }
    Run(Select + c.Text() + Newest, c.Params());
}

void TAuditLogSet::ForEquipment(int id, const QString &code)
{
    CheckReady(Db());
    if (code.isEmpty()) {
        Run(Select + QStringLiteral(" and Tbl='equipments' and RecId=:Id") + Newest, {DBParam(QStringLiteral("Id"), id)});
        return;
    }
    Run(Select + QStringLiteral(" and ((Tbl='equipments' and RecId=:Id) or (Tbl<>'equipments' and RecCode=:Code))") + Newest,
        {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("Code"), code)});
}

QStringList TAuditLogSet::Tables()
{
    return {QStringLiteral("equipments"), QStringLiteral("move"),       QStringLiteral("repair"),   QStringLiteral("department"),
            QStringLiteral("operator"),   QStringLiteral("options"),    QStringLiteral("Company"),  QStringLiteral("accounts"),
            QStringLiteral("accountfields"), QStringLiteral("doc"),     QStringLiteral("link"),     QStringLiteral("report")};
}

QStringList TAuditLogSet::Actions()
{
    return {AuditAction::Added,    AuditAction::Changed, AuditAction::Deleted,  AuditAction::Imported,
            AuditAction::Restored, AuditAction::Cleared, AuditAction::TemplateSaved};
}
