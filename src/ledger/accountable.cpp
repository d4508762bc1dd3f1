/*
 * Reads and stores the per-equipment data of sub-ledgers. A TAccountableSet is built for one
 * account: it holds the equipment columns plus one data field per definition field, and Search
 * joins the data table with equipments using the criteria in TAccountableWhere. The static methods
 * work on RAccountData without an open set. LoadAccountData reads one equipment's row.
 * SaveAccountDatas sends each entry, by its RowId, to DeleteData, InsertData or UpdateData. Before
 * a read, checkColumns compares the table's columns with the definition and throws on any
 * difference; TableProblem reports a missing table or column as a message instead.
 */
#include "accountable.h"

#include "data/audittrail.h"

#include "eqicolumns.h"
#include "coderight.h"
#include "criteria.h"
#include "data/errors.h"
#include "data/recordset.h"
#include "data/textlimits.h"
#include "fieldcaptions.h"
#include "fieldvalues.h"
#include "newid.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace FieldValues;

namespace {

// %1 is the data table and %2 the criteria text placed after the join condition. Only a.* supplies
// an Id column, so Id here is the sub-ledger row's Id, not the equipment's.
const QString SearchSql = QStringLiteral(
    "select a.*,  m.Code, m.EqiName, m.PartNo, m.MainCode, m.Manufactory, m.ClassA, m.ClassB, m.ClassC, m.ClassD, m.ClassE, "
    "m.ClassF, m.DurableYears, m.BuyDate, m.ChkAcpt, m.Status, m.UseDeptId, m.FixPlace, m.FactoryDate, m.FactoryCode, "
    "m.useDate, m.FundSource, m.Functionary, m.OriginalValue, m.Remark, m.FinanceType, m.DepreciationYears, m.Str1, m.Str2, "
    "m.Str3, m.Str4, m.Str5, m.Str6, m.Float1, m.Float2, m.Float3, m.Float4, m.Float5, m.Float6, m.Float7, m.Float8, "
    "m.Float9, m.Date1, m.Date2, m.Date3, m.AddTime from %1 a, equipments m where a.MsrId=m.Id %2");

// A definition and its data table must name the same field columns; anything else would show
// or store values under the wrong field.
void checkColumns(const RAccountX &def, const RAccountfields &fields, const QStringList &columns)
{
    const QString table = AccountTableName(def.Id);
    QStringList expected;
    for (const RAccountfield &f : fields) {
        // Example: fields with Ids 3 and 7 expect f3 and f7. A table missing f7 throws in this
        // loop; a table with an extra f9 throws in the next one.
        const QString name = QStringLiteral("f%1").arg(f.Id);
        expected << name;
        // Names are compared without case, because the database may report column names in a
        // different case.
        if (!columns.contains(name, Qt::CaseInsensitive))
            throw Exception(QStringLiteral("账套 \"%1\" 的字段 \"%2\" 在数据表 %3 中没有对应的列 %4, 字段定义与数据表不一致.")
                                .arg(def.AcountName, f.FldLabel, table, name));
    }
    for (const QString &column : columns) {
        // Id and MsrId are the table's fixed columns and belong to no field.
        if (column.compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0
            || column.compare(QLatin1String("MsrId"), Qt::CaseInsensitive) == 0)
            continue;
        if (!expected.contains(column, Qt::CaseInsensitive))
            throw Exception(QStringLiteral("数据表 %1 中的列 %2 不是账套 \"%3\" 的字段, 字段定义与数据表不一致.")
                                .arg(table, column, def.AcountName));
    }
}

QStringList tableColumns(TDatabase &db, const QString &table)
{
    // The condition 1=0 returns no rows, but the record still lists every column name.
    auto query = db.OpenQuery(QStringLiteral("select * from %1 where 1=0").arg(table), {});
    const QSqlRecord rec = query->record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    return names;
}

} // namespace

TAccountableWhere::TAccountableWhere()
{
    const TFieldCaptions &cap = FieldCaptions();
    StatusFld = AddField(TFieldKind::WideString, QStringLiteral("Status"), cap[QStringLiteral("Status")], true, 50);
    // The department criterion is built from the data set rather than added with AddField like the
    // other criteria.
    UseDeptFld = TDeptFld(DataSet());
    FixPlaceFld = AddField(TFieldKind::WideString, QStringLiteral("FixPlace"), cap[QStringLiteral("FixPlace")], true, 50);
    BuyDate1Fld = AddField(TFieldKind::DateTime, QStringLiteral("BuyDate1"), QString());
    BuyDate2Fld = AddField(TFieldKind::DateTime, QStringLiteral("BuyDate2"), QString());
    // Start runs after every criterion field has been added.
    Start();
}

TFieldKind TAccountableSet::KindOfFldType(TAccountFieldType fldType)
{
    switch (fldType) {
    // Text maps to WideString, which the constructor sizes to SubLedgerTextSize; the other kinds
    // get no length.
    case TAccountFieldType::Number: return TFieldKind::Float;
    case TAccountFieldType::Text: return TFieldKind::WideString;
    case TAccountFieldType::Date: return TFieldKind::DateTime;
    case TAccountFieldType::Memo: return TFieldKind::Memo;
    case TAccountFieldType::YesNo: return TFieldKind::Boolean;
    default: throw Exception(QStringLiteral("字段类型 %1 无效,只能是 0 到 4.").arg(int(fldType)));
    }
}

TAccountableSet::TAccountableSet(const RAccount &account, TDatabase &db)
    : TQuerySet(db), m_account(account), m_fields(std::make_unique<TAccountfieldsSet>(db)),
      m_where(std::make_unique<TAccountableWhere>())
{
    IdFld = AddField(TFieldKind::Integer, QStringLiteral("Id"), QString());
    MsrIdFld = AddField(TFieldKind::Integer, QStringLiteral("MsrId"), QString(), false);
    // Field order in the set is Id, MsrId, the equipment columns marked InSubLedger, then the
    // sub-ledger fields in FldIndex order.
    AddEqiFields(Query(), [](const TEqiColumn &c) { return c.InSubLedger; });
    // Code exists only once AddEqiFields has added it, so it is looked up here.
    CodeFld = Query().FieldByName(QStringLiteral("Code"));
    UseDeptFld = DeptFieldsOf(Query());

    m_fields->OpenFields(m_account.Id);
    TDataSet &f = m_fields->Query();
    for (f.First(); !f.Eof(); f.Next()) {
        RAccountfield field;
        m_fields->GetRec(field);
        m_defFields.append(field);
        const TFieldKind kind = KindOfFldType(field.FldType);
        // Each field's name is "f<Id>", which matches its column in the data table.
        AddField(kind, field.FieldName, field.FldLabel, true, kind == TFieldKind::WideString ? SubLedgerTextSize : -1);
    }
    // The fields set is left on its first row for callers of FieldsSet().
    f.First();
}

void TAccountableSet::Search()
{
    const TAccountableWhere &w = *m_where;
    TSqlCriteria c;
    // Empty or null criteria add nothing. Status and place match a substring, the department
    // matches as a prefix, and the two buy dates give a range that includes both ends. Either date
    // alone leaves that end of the range open.
    if (!w.StatusFld->AsString().isEmpty())
        c.Contains(QStringLiteral("m.Status"), w.StatusFld->AsString());
    if (!w.UseDeptFld->AsString().isEmpty())
        c.StartsWith(QStringLiteral("m.UseDeptId"), w.UseDeptFld->AsString());
    if (!w.FixPlaceFld->AsString().isEmpty())
        c.Contains(QStringLiteral("m.FixPlace"), w.FixPlaceFld->AsString());
    if (!w.BuyDate1Fld->IsNull())
        c.OnOrAfter(QStringLiteral("m.BuyDate"), w.BuyDate1Fld->AsDateTime().date());
    if (!w.BuyDate2Fld->IsNull())
        c.OnOrBefore(QStringLiteral("m.BuyDate"), w.BuyDate2Fld->AsDateTime().date());
    RAccountX def;
    // Only the account part is copied; checkColumns takes its fields from m_defFields, the list
    // read when the set was built.
    static_cast<RAccount &>(def) = m_account;
    // The table's columns are read again on every search, so a column added or dropped since the
    // set was built throws before Run.
    checkColumns(def, m_defFields, tableColumns(Db(), AccountTableName(m_account.Id)));
    Run(SearchSql.arg(AccountTableName(m_account.Id), c.Text()), c.Params());
}

void TAccountableSet::GetRec(REquipment &rec) const
{
    ReadEquipment(Query(), rec);
    // The joined row's Id is the sub-ledger row's own Id, so the equipment Id is taken from MsrId.
    rec.Id = MsrIdFld->AsInteger();
}

void TAccountableSet::SetRec(const REquipment &rec)
{
    MsrIdFld->SetValue(rec.Id);
    WriteEquipment(Query(), rec);
}

void TAccountableSet::SetAccountData(const RAccountData &data)
{
    // Each value goes into the field of the same name, which is why Values uses the "f<field Id>"
    // names.
    for (const TDBParameter &v : data.Values)
        Set(Query().FieldByName(v.Name), v.Value);
}

RAccountData TAccountableSet::LoadAccountData(const RAccountX &def, const REquipment &eqi, TDatabase &db)
{
    RAccountData data;
    static_cast<RAccountX &>(data) = def;
    TRecordSet rows(db);
    rows.Open(QStringLiteral("select * from %1 where MsrId=%2").arg(AccountTableName(def.Id)).arg(eqi.Id));
    const TDataSet &ds = rows.DataSet();
    QStringList columns;
    for (int i = 0; i < ds.FieldCount(); ++i)
        columns << ds.Fields(i)->FieldName();
    // The column list comes from the opened row set, so the check runs even when the equipment has
    // no row.
    checkColumns(def, def.Fields, columns);
    const bool hasRow = !ds.IsEmpty();
    // With no row, RowId is -1 and every value is null. Storing that entry unchanged therefore
    // runs DeleteData, which finds nothing to delete.
    data.RowId = hasRow ? ds.FieldByName(QStringLiteral("Id"))->AsInteger() : -1;
    for (const RAccountfield &f : def.Fields) {
        const TField *column = ds.FieldByName(f.FieldName);
        data.Values.push_back(DBParam(f.FieldName, hasRow ? Value(column) : QVariant()));
    }
    return data;
}

QString TAccountableSet::TableProblem(const RAccountX &def, TDatabase &db)
{
    // The connection must be open before its table list is read.
    db.EnsureOpen();
    const QString table = AccountTableName(def.Id);
    const QString effect = QStringLiteral("这个子台账的数据不能读取和保存, 编辑设备时不显示这个子台账.\r\n");
    // Only a missing table or a missing field column is reported, the first one found; extra
    // columns pass here, although checkColumns rejects them.
    if (!db.Handle().tables().contains(table, Qt::CaseInsensitive))
        return QStringLiteral("子台账 \"%1\" 的数据表 %2 不存在, %3请从备份恢复数据库, 或者请管理员重建数据表 %2.").arg(def.AcountName, table, effect);
    const QStringList columns = tableColumns(db, table);
    for (const RAccountfield &f : def.Fields) {
        const QString column = QStringLiteral("f%1").arg(f.Id);
        if (!columns.contains(column, Qt::CaseInsensitive))
            return QStringLiteral("子台账 \"%1\" 的字段 \"%2\" 在数据表 %3 中没有对应的列 %4, %5请从备份恢复数据库, 或者请管理员在数据表 %3 中重建列 %4.")
                .arg(def.AcountName, f.FldLabel, table, column, effect);
    }
    return QString();
}

RAccountDatas TAccountableSet::LoadAccountDatas(const RAccountXs &defs, const REquipment &eqi, TDatabase &db)
{
    RAccountDatas datas;
    for (const RAccountX &def : defs)
        datas.append(LoadAccountData(def, eqi, db));
    return datas;
}

bool TAccountableSet::SaveAccountDatas(const REquipment &eqi, RAccountDatas &datas, TDatabase &db)
{
    // Example: RowIds -1, 0 and 12 delete the equipment's row, insert a new row (its Id then
    // replaces the 0), and update row 12. The loop stops at the first failure, and entries already
    // stored are not undone.
    for (RAccountData &data : datas) {
        bool ok;
        if (data.RowId == -1)
            ok = DeleteData(eqi, data, db);
        else if (data.RowId == 0)
            ok = InsertData(eqi, data, db);
        else if ((ok = UpdateData(data, db)))
            db.NoteChange(AccountTableName(data.Id), eqi.Id);
        if (!ok)
            return false;
    }
    return true;
}

namespace {
// The values as the columns of their field types take them.
TDBParameters typedValues(const RAccountData &data)
{
    TDBParameters out;
    for (qsizetype i = 0; i < qsizetype(data.Values.size()); ++i) {
        const TDBParameter &v = data.Values[size_t(i)];
        // A value beyond the definition's fields is treated as text and checked under its own
        // name.
        const TAccountFieldType fldType = i < data.Fields.size() ? data.Fields[i].FldType : TAccountFieldType::Text;
        if (fldType == TAccountFieldType::Text)
            CheckTextLength(i < data.Fields.size() ? data.Fields[i].FldLabel : v.Name, v.Value.toString(), SubLedgerTextSize);
        // Each value is converted to the kind of its field's column before it is bound.
        out.push_back(DBParam(v.Name, Typed(TAccountableSet::KindOfFldType(fldType), v.Value)));
    }
    return out;
}
} // namespace

bool TAccountableSet::InsertData(const REquipment &eqi, RAccountData &data, TDatabase &db)
{
    const QString table = AccountTableName(data.Id);
    const TDBParameters values = typedValues(data);
    // Example: values f3 and f7, new Id 5 and equipment 9 give "insert into accountable2 (Id,
    // MsrId, f3, f7)values(5, 9, :f3, :f7)".
    const TNewIdResult r = InsertWithNewId(db, table, [&](int m) {
        QString columns = QStringLiteral("Id, MsrId");
        QString params = QStringLiteral("%1, %2").arg(m).arg(eqi.Id);
        for (const TDBParameter &v : values) {
            columns = QStringLiteral("%1, %2").arg(columns, v.Name);
            params = QStringLiteral("%1, :%2").arg(params, v.Name);
        }
        const int rows = db.Execute(QStringLiteral("insert into %1 (%2)values(%3)").arg(table, columns, params), values);
        TAuditTrail(db).Added(table, m);
        return rows;
    });
    if (r.RowsAffected != 1)
        return false;
    // Storing the new Id means a second save of this entry updates the row instead of inserting
    // another.
    data.RowId = r.Id;
    // the other workstations' sub-ledger lists know their rows by the equipment
    db.NoteChange(table, eqi.Id);
    return true;
}

bool TAccountableSet::UpdateData(const RAccountData &data, TDatabase &db)
{
    const TDBParameters values = typedValues(data);
    // A sub-ledger without fields has nothing to set, so the update reports failure and
    // SaveAccountDatas stops at it.
    if (values.empty())
        return false;
    QString sets;
    for (const TDBParameter &v : values)
        sets = QStringLiteral("%1, %2=:%3").arg(sets, v.Name, v.Name);
    sets.remove(0, 1);
    TTransaction t(db);
    TAuditTrail audit(db);
    const TAuditRow stored = audit.Read(AccountTableName(data.Id), data.RowId);
    // True only when exactly one row has this RowId; the transaction commits in both cases.
    const bool updated = db.Execute(QStringLiteral("update %1 set %2 where Id=%3").arg(AccountTableName(data.Id), sets).arg(data.RowId), values) == 1;
    audit.Updated(stored);
    t.Commit();
    return updated;
}

bool TAccountableSet::DeleteData(const REquipment &eqi, const RAccountData &data, TDatabase &db, const TStoredCheck &check)
{
    const QString table = AccountTableName(data.Id);
    TTransaction t(db);
    // The check runs inside the transaction, before any row is touched.
    if (check)
        check(db);
    // an equipment without a row in the sub-ledger has nothing deleted, and nothing logged
    TAuditTrail audit(db);
    if (audit.Enabled()) {
        // Ids are collected before the delete, because the delete removes every row of this
        // equipment at once.
        QVariantList rows;
        auto query = db.OpenQuery(QStringLiteral("select Id from %1 where MsrId=:MsrId").arg(table), {DBParam(QStringLiteral("MsrId"), eqi.Id)});
        while (query->next())
            rows << query->value(0);
        for (const QVariant &id : rows)
            audit.Deleting(table, id);
    }
    // Only an actual deletion is noted to other workstations; the method returns true even when no
    // row existed.
    if (db.Execute(QStringLiteral("delete from %1 where MsrId=%2").arg(table).arg(eqi.Id)) > 0)
        db.NoteChange(table, eqi.Id);
    t.Commit();
    return true;
}
