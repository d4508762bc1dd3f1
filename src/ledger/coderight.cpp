/*
 * Sets up the field layout of the coderight table and turns the signed-in login's row into the
 * process-wide data rights. LoadCodeRights first resets DataRights() to the struct's defaults. It
 * then reads one row and overwrites each right from it, so a login without exactly one row keeps
 * the defaults.
 */
#include "coderight.h"

#include "session.h"

#include "data/errors.h"

// The rights live in the session, so every caller reads and writes the same instance.
TDataRights &DataRights() { return Session().DataRights; }

TCodeRightSet::TCodeRightSet(TDatabase &db) : TRecordSet(db)
{
    LoginIdFld = AddField(TFieldKind::WideString, QStringLiteral("LoginId"), QStringLiteral("登陆名"), true, 50);
    IsFreeFld = AddField(TFieldKind::Boolean, QStringLiteral("IsFree"), QStringLiteral("受限"));
    PrefixFld = AddField(TFieldKind::WideString, QStringLiteral("Prefix"), QStringLiteral("前缀"), true, 50);
    PostfixFld = AddField(TFieldKind::WideString, QStringLiteral("Postfix"), QStringLiteral("后缀"), true, 50);
    BeginIntFld = AddField(TFieldKind::Integer, QStringLiteral("BeginInt"), QStringLiteral("超始"));
    EndIntFld = AddField(TFieldKind::Integer, QStringLiteral("EndInt"), QStringLiteral("结止"));
    DigitFld = AddField(TFieldKind::Integer, QStringLiteral("Digit"), QStringLiteral("长度"));
    DeptSqlFld = AddField(TFieldKind::WideString, QStringLiteral("DeptSql"), QStringLiteral("部门权限"), true, 150);
    ValueVisibleFld = AddField(TFieldKind::Boolean, QStringLiteral("ValueVisible"), QString());
    PartnoVisibleFld = AddField(TFieldKind::Boolean, QStringLiteral("PartnoVisible"), QString());
    FactoryVisibleFld = AddField(TFieldKind::Boolean, QStringLiteral("FactoryVisible"), QString());
    DayEditFld = AddField(TFieldKind::Boolean, QStringLiteral("DayEdit"), QString());
    NotesFld = AddField(TFieldKind::WideString, QStringLiteral("Notes"), QStringLiteral("说明"), true, 200);
}

void TCodeRightSet::LoadCodeRights(const QString &loginId, TDatabase &db)
{
    TDataRights &rights = DataRights();
    // Resetting first keeps rights from an earlier sign-in from carrying over, even when one of
    // the early returns below is taken.
    rights = TDataRights();
    // The login "sa" skips the table: it gets the defaults plus value visibility, with no code
    // prefix and no department condition.
    if (loginId == QLatin1String("sa")) {
        rights.ValueVisible = true;
        return;
    }
    TRecordSet set(db);
    // a failed statement leaves the defaults set above
    const int rows = set.Open(QStringLiteral("select IsFree, Prefix, DeptSql, ValueVisible, PartnoVisible, FactoryVisible, DayEdit "
                                             "from coderight where LoginId=:LoginId"),
                              {DBParam(QStringLiteral("LoginId"), loginId)});
    // No row, or more than one row for the name, leaves the defaults: no prefix, no department
    // condition, values hidden.
    if (rows != 1)
        return;
    const TDataSet &ds = set.DataSet();
    // An IsFree row gets an empty prefix, which limits no code; otherwise every code searched must
    // start with the stored Prefix.
    rights.CodePrefix = ds.FieldByName(QStringLiteral("IsFree"))->AsBoolean()
                            ? QString()
                            : ds.FieldByName(QStringLiteral("Prefix"))->AsString();
    const QString deptSql = ds.FieldByName(QStringLiteral("DeptSql"))->AsString();
    // A blank condition becomes empty, so searches can append DeptRestriction as it is; e.g.
    // "UseDeptId like '01%'" is stored as " and UseDeptId like '01%'".
    rights.DeptRestriction = deptSql.trimmed().isEmpty() ? QString() : QStringLiteral(" and ") + deptSql;
    rights.ValueVisible = ds.FieldByName(QStringLiteral("ValueVisible"))->AsBoolean();
    rights.PartnoVisible = ds.FieldByName(QStringLiteral("PartnoVisible"))->AsBoolean();
    rights.FactoryVisible = ds.FieldByName(QStringLiteral("FactoryVisible"))->AsBoolean();
    rights.DayEdit = ds.FieldByName(QStringLiteral("DayEdit"))->AsBoolean();
}
