/*
 * Writes rows of the auditlog table for inserts, updates and deletes, and reads the newest change
 * of a row. Facts about a connection are kept as properties on its Qt driver object: whether the
 * log exists and has EqiId, and which action a TActionScope names. The signed-in login is one
 * string for the whole process. A save path calls Read before its write; afterwards Updated reads
 * the row again and compares the two, while Added and Deleting read the row once. Each path ends
 * in write, which binds a prepared insert whose parameter positions are looked up on the first
 * write of each TAuditTrail.
 */
#include "audittrail.h"

#include "batchstatement.h"
#include "dbdef.h"
#include "dialect.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>

namespace {

// kept on the connection's driver object, which a new connection replaces
const char *const ExistsProperty = "tavloAuditLog";
// When this property is unset (an invalid QVariant), action() keeps the action it was given.
const char *const ActionProperty = "tavloAuditAction";

// Written as the new value of any changed Password column, with the old value left empty, so
// neither the old nor the new value is stored.
const QString PasswordChanged = QStringLiteral("密码已修改");

// A single static for the process, shared by every connection and every TAuditTrail; TLoginScope
// saves it and puts it back.
QString &loginId()
{
    static QString id;
    return id;
}

const QString &host()
{
    // The host name is read on the first call and reused for every row after that.
    static const QString name = QSysInfo::machineHostName();
    return name;
}

// The connection is opened first so that Handle().driver() returns the object that holds the
// cached properties.
QObject *driverOf(TDatabase &db)
{
    db.EnsureOpen();
    return db.Handle().driver();
}

// the server's clock as an expression of the statement
QString now(const TDatabase &db) { return QLatin1Char('(') + db.Dialect().ServerNowSql() + QLatin1Char(')'); }

// the log as the database holds it: absent, without or with the column of the equipment
enum class TLogKind { None = 0, WithoutEquipment = 1, WithEquipment = 2 };

// The answer is cached as an int on the driver, so the table list is read once per connection
// until Forget. Example: a database whose auditlog has no EqiId column caches 1, and later calls
// return WithoutEquipment without reading the tables again.
TLogKind logKind(TDatabase &db)
{
    QObject *driver = driverOf(db);
    const QVariant known = driver->property(ExistsProperty);
    if (known.isValid())
        return TLogKind(known.toInt());
    TLogKind kind = TLogKind::None;
    for (const QString &table : db.Handle().tables())
        if (table.compare(QLatin1String("auditlog"), Qt::CaseInsensitive) == 0)
            kind = db.Handle().record(table).indexOf(QStringLiteral("EqiId")) >= 0 ? TLogKind::WithEquipment : TLogKind::WithoutEquipment;
    // None is cached as well, so a database without the log is not scanned again on every save.
    driver->setProperty(ExistsProperty, int(kind));
    return kind;
}

// The time is the server's clock expression written into the SQL, not a parameter. The column list
// follows logKind, and write looks up the EqiId position only when KnowsEquipment says the column
// exists, so the two always agree.
QString insertSql(TDatabase &db)
{
    if (logKind(db) == TLogKind::WithEquipment)
        return QStringLiteral("insert into auditlog(At, LoginId, Host, Tbl, RecId, RecCode, [Action], Field, OldValue, NewValue, EqiId)"
                              "values(%1, :LoginId, :Host, :Tbl, :RecId, :RecCode, :Action, :Field, :OldValue, :NewValue, :EqiId)")
            .arg(now(db));
    return QStringLiteral("insert into auditlog(At, LoginId, Host, Tbl, RecId, RecCode, [Action], Field, OldValue, NewValue)"
                          "values(%1, :LoginId, :Host, :Tbl, :RecId, :RecCode, :Action, :Field, :OldValue, :NewValue)")
        .arg(now(db));
}

bool isEquipments(const QString &table) { return table.compare(QLatin1String("equipments"), Qt::CaseInsensitive) == 0; }

bool isPassword(const QString &field) { return field.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0; }

// the column that names a row, where the table has one
const char *const NameColumns[] = {"EqiName", "Name", "Title", "AcountName", "FldLabel", "CompanyName", "Label", "PartName"};
// the column that is a row's readable key, where the table has one
const char *const CodeColumns[] = {"Code", "LoginId"};
// the column of a row that belongs to an equipment
const char *const OwnerColumns[] = {"EqiId", "MsrId"};

// The order of names decides, not the order of the row's values. Example: for a row holding Title
// "A" and then Name "B", the result is "B", because Name comes before Title in NameColumns. The
// result is empty when no column matches, and also when the matching column is empty.
QString findValue(const TAuditRow &row, const char *const *names, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        for (const TAuditValue &v : row.Values)
            if (v.Field.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
                return v.Value;
    return QString();
}

bool hasField(const TAuditRow &row, const char *name)
{
    for (const TAuditValue &v : row.Values)
        if (v.Field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// the Id a log row names: numbers only, a text key goes in RecCode
QVariant recIdOf(const QVariant &key)
{
    bool ok = false;
    const qlonglong id = key.toLongLong(&ok);
    // A text key gives an invalid QVariant even when it holds digits ("42" as a QString), and so
    // does a key that does not convert; write then binds RecId as null.
    return ok && key.typeId() != QMetaType::QString ? QVariant(id) : QVariant();
}

// A column's name as the tables define it: PostgreSQL hands the names back in lower case. A
// name already as defined is found without making its lower case.
QString columnName(const QString &name)
{
    // Built once from the base schema and every upgrade step. The lower-case map takes a name
    // handed back by the driver, such as "eqiid", to its defined form "EqiId". A name found in
    // neither set is returned unchanged.
    static const std::pair<QHash<QString, QString>, QSet<QString>> names = [] {
        QHash<QString, QString> lower;
        QSet<QString> defined;
        auto add = [&](const QString &column) {
            lower.insert(column.toLower(), column);
            defined.insert(column);
        };
        auto addStep = [&](const TSchemaStep &step) {
            for (const TDbTable &t : step.Tables)
                for (const TDbColumn &c : t.Columns)
                    add(c.Name);
            for (const TDbAddedColumn &c : step.Columns)
                add(c.Column.Name);
        };
        addStep(TDbDef::Base());
        for (const TSchemaStep &step : TDbDef::Upgrades())
            addStep(step);
        return std::pair{lower, defined};
    }();
    // A name already in its defined form skips the toLower call.
    if (names.second.contains(name))
        return name;
    return names.first.value(name.toLower(), name);
}

// The columns a row is logged by: all but the blobs (documents, templates, pictures), which are
// never read whole for the log. A table without blobs is read whole, so that columns a later
// step adds are logged too.
QString loggedColumns(const QString &table)
{
    // Keys are table names in lower case. Each column name is put in brackets, matching the
    // quoting used by the other statements here.
    static const QHash<QString, QString> lists = [] {
        QHash<QString, QString> h;
        auto add = [&h](const TSchemaStep &step) {
            for (const TDbTable &t : step.Tables) {
                QStringList names;
                bool blob = false;
                for (const TDbColumn &c : t.Columns) {
                    if (c.Kind == TColumnKind::Blob)
                        blob = true;
                    else
                        names << QLatin1Char('[') + c.Name + QLatin1Char(']');
                }
                // Only a table with at least one blob column gets an entry, so lookups of every
                // other table fall back to "*".
                if (blob)
                    h.insert(t.Name.toLower(), names.join(QStringLiteral(", ")));
            }
        };
        add(TDbDef::Base());
        for (const TSchemaStep &step : TDbDef::Upgrades())
            add(step);
        return h;
    }();
    return lists.value(table.toLower(), QStringLiteral("*"));
}

} // namespace

// Same matching as findValue with a single name: case-insensitive, first match, empty when the
// column is absent.
QString TAuditRow::Value(const QString &field) const
{
    for (const TAuditValue &v : Values)
        if (v.Field.compare(field, Qt::CaseInsensitive) == 0)
            return v.Value;
    return QString();
}

// m_enabled is fixed here. An instance made before the log table exists stays off even after
// Forget and an upgrade; only a new TAuditTrail sees the table.
TAuditTrail::TAuditTrail(TDatabase &db) : m_db(db), m_enabled(Exists(db)) {}

TAuditTrail::~TAuditTrail() = default;

void TAuditTrail::SetLoginId(const QString &id) { loginId() = id; }

const QString &TAuditTrail::LoginId() { return loginId(); }

// The previous login is saved, so nested scopes restore in reverse order.
TAuditTrail::TLoginScope::TLoginScope(const QString &id) : m_previous(loginId()) { loginId() = id; }

TAuditTrail::TLoginScope::~TLoginScope() { loginId() = m_previous; }

bool TAuditTrail::Exists(TDatabase &db) { return logKind(db) != TLogKind::None; }

bool TAuditTrail::KnowsEquipment(TDatabase &db) { return logKind(db) == TLogKind::WithEquipment; }

// The newest change is the one with the highest Id, not the latest At. The result is empty both
// when the log is absent and when it holds no row for the key.
TAuditTrail::TLastChange TAuditTrail::LastChange(TDatabase &db, const QString &table, const QVariant &recId)
{
    if (!Exists(db))
        return {};
    auto rows = db.OpenQuery(QStringLiteral("select LoginId, At from auditlog where Tbl=:Tbl and RecId=:RecId order by Id desc"),
                             {DBParam(QStringLiteral("Tbl"), table), DBParam(QStringLiteral("RecId"), recId)});
    if (!rows->next())
        return {};
    return {rows->value(0).toString(), rows->value(1).toDateTime()};
}

// Clearing the property makes the next logKind read the table list again. On a closed connection
// there is nothing to clear.
void TAuditTrail::Forget(TDatabase &db)
{
    if (db.Connected())
        db.Handle().driver()->setProperty(ExistsProperty, QVariant());
}

// The previous action may be an invalid QVariant; the destructor puts that back, which removes
// this scope's action.
TAuditTrail::TActionScope::TActionScope(TDatabase &db, const QString &action) : m_db(db)
{
    QObject *driver = driverOf(db);
    m_previous = driver->property(ActionProperty);
    driver->setProperty(ActionProperty, action);
}

TAuditTrail::TActionScope::~TActionScope()
{
    // The restore is skipped when the connection has closed, because the property lives on a
    // driver object that a new connection replaces.
    if (m_db.Connected())
        m_db.Handle().driver()->setProperty(ActionProperty, m_previous);
}

// Only Added and Changed are replaced. Example: inside TActionScope(db, AuditAction::Imported), a
// write with Added stores Imported, while Deleted is stored as it is.
QString TAuditTrail::action(const QString &plain) const
{
    if (plain != AuditAction::Added && plain != AuditAction::Changed)
        return plain;
    const QVariant scoped = m_db.Handle().driver()->property(ActionProperty);
    return scoped.isValid() ? scoped.toString() : plain;
}

void TAuditTrail::Log(const QString &table, const QVariant &recId, const QString &recCode, const QString &actionName,
                      const QString &field, const QString &oldValue, const QString &newValue)
{
    // EqiId is the record's own Id for the equipments table and 0 for every other table, whatever
    // that table points to.
    write(table, recId, recCode, isEquipments(table) ? recId : QVariant(0), actionName, field, oldValue, newValue);
}

void TAuditTrail::LogOfEquipment(int eqiId, const QString &table, const QVariant &recId, const QString &actionName,
                                 const QString &field, const QString &oldValue, const QString &newValue)
{
    if (!m_enabled)
        return;
    // When no equipment has the Id, the row is still written, with an empty code.
    auto query = m_db.OpenQuery(QStringLiteral("select Code from equipments where Id=:Id"), {DBParam(QStringLiteral("Id"), eqiId)});
    const QString code = query->next() ? query->value(0).toString() : QString();
    write(table, recId, code, eqiId, actionName, field, oldValue, newValue);
}

void TAuditTrail::write(const QString &table, const QVariant &recId, const QString &recCode, const QVariant &eqiId,
                        const QString &actionName, const QString &field, const QString &oldValue, const QString &newValue)
{
    if (!m_enabled)
        return;
    // The insert is prepared on the first write of this instance. m_positions holds the nine named
    // parameters in the order of the list, and slot 9 holds EqiId, or -1 when the log has no such
    // column.
    if (!m_insert) {
        m_insert = m_db.KeptStatement(insertSql(m_db));
        int *position = m_positions;
        for (const char *name : {"LoginId", "Host", "Tbl", "RecId", "RecCode", "Action", "Field", "OldValue", "NewValue"})
            *position++ = m_insert->Position(QLatin1String(name));
        *position = KnowsEquipment(m_db) ? m_insert->Position(QStringLiteral("EqiId")) : -1;
    }
    TBatchStatement &s = *m_insert;
    const int *p = m_positions;
    // The p[i] used by each bind must match the order of the names in the loop above.
    s.BindText(p[0], loginId());
    s.BindText(p[1], host());
    s.BindText(p[2], table);
    s.Bind(p[3], recId);
    s.BindText(p[4], recCode);
    s.BindText(p[5], action(actionName));
    s.BindText(p[6], field);
    s.BindText(p[7], oldValue);
    s.BindText(p[8], newValue);
    // a row about no equipment says 0: an empty one was written before the log knew the equipment
    if (p[9] >= 0)
        s.Bind(p[9], eqiId.isValid() && !eqiId.isNull() ? eqiId : QVariant(0));
    s.Exec();
}

// Null and invalid values give an empty text. Datetimes use the SQLite stored form whatever the
// engine is, so values read from different engines compare the same. A double keeps 15 significant
// digits, so 0.1 prints as "0.1". A 2048-byte blob gives "(2048 字节)".
QString TAuditTrail::Text(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return TSqliteDialect::StoredDateTime(value.toDateTime());
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QByteArray:
        return QStringLiteral("(%1 字节)").arg(value.toByteArray().size());
    default:
        return value.toString();
    }
}

// The table, the key column and the column list are written into the SQL text, and only the key is
// bound. Names are brought back to their defined form and values turned into text, so two reads of
// a row compare column by column as text. Found stays false when the log is off or no row has the
// key.
TAuditRow TAuditTrail::Read(const QString &table, const QVariant &key, const QString &keyColumn)
{
    TAuditRow row{table, keyColumn, key, false, {}};
    if (!m_enabled)
        return row;
    // every logged save reads its row twice: the statement is kept prepared where the engine can
    const std::shared_ptr<TBatchStatement> read =
        m_db.KeptStatement(QStringLiteral("select %1 from %2 where [%3]=:Key").arg(loggedColumns(table), table, keyColumn));
    read->Bind(read->Position(QStringLiteral("Key")), key);
    if (!read->ExecRow())
        return row;
    row.Found = true;
    const std::vector<QString> &names = read->RowNames();
    const std::vector<QVariant> &values = read->RowValues();
    row.Values.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        row.Values.push_back({columnName(names[i]), Text(values[i])});
    return row;
}

// A Code column that exists but is empty gives an empty code without falling back. Otherwise the
// first of EqiId and MsrId present is looked up as an Id in equipments. Example: a row with EqiId
// 7 gets equipment 7's code, or an empty one when there is none. Failing both, the name is used,
// else the key as text.
QString TAuditTrail::RecCode(const TAuditRow &row)
{
    const QString code = findValue(row, CodeColumns, std::size(CodeColumns));
    if (!code.isEmpty() || hasField(row, "Code"))
        return code;
    for (const char *owner : OwnerColumns) {
        if (!hasField(row, owner))
            continue;
        auto query = m_db.OpenQuery(QStringLiteral("select Code from equipments where Id=:Id"), {DBParam(QStringLiteral("Id"), row.Value(QLatin1String(owner)).toLongLong())});
        return query->next() ? query->value(0).toString() : QString();
    }
    const QString name = findValue(row, NameColumns, std::size(NameColumns));
    return name.isEmpty() ? Text(row.Key) : name;
}

// A value that does not convert to a number gives 0.
qint64 TAuditTrail::EquipmentOf(const TAuditRow &row)
{
    if (isEquipments(row.Table))
        return row.Key.toLongLong();
    for (const char *owner : OwnerColumns)
        if (hasField(row, owner))
            return row.Value(QLatin1String(owner)).toLongLong();
    return 0;
}

// The new value logged is the row's name; RecId comes from recIdOf, so a text key is logged only
// through RecCode.
void TAuditTrail::Added(const QString &table, const QVariant &key, const QString &keyColumn)
{
    if (!m_enabled)
        return;
    const TAuditRow row = Read(table, key, keyColumn);
    write(table, recIdOf(key), RecCode(row), EquipmentOf(row), AuditAction::Added, QString(), QString(),
          findValue(row, NameColumns, std::size(NameColumns)));
}

// The range is half-open: firstId 100 and endId 103 log Ids 100, 101 and 102, and an empty or
// reversed range logs nothing. RecCode is copied from codeColumn as stored, not worked out by
// RecCode. The action goes through action(), so an action scope applies here too.
void TAuditTrail::AddedRange(const QString &table, const QString &codeColumn, const QString &nameColumn, qint64 firstId, qint64 endId)
{
    if (!m_enabled || endId <= firstId)
        return;
    // the server's clock read once: the embedded engine works its clock expression out again
    // for every row inserted
    const bool equipment = KnowsEquipment(m_db);
    // EqiId is each row's own Id for the equipments table and 0 for any other table; the column is
    // left out entirely when the log lacks it.
    m_db.Execute(QStringLiteral("insert into auditlog(At, LoginId, Host, Tbl, RecId, RecCode, [Action], Field, OldValue, NewValue%4) "
                                "select :At, :LoginId, :Host, :Tbl, Id, [%1], :Action, '', '', [%2]%5 from %3 "
                                "where Id>=:First and Id<:End")
                     .arg(codeColumn, nameColumn, table, equipment ? QStringLiteral(", EqiId") : QString(),
                          !equipment ? QString() : isEquipments(table) ? QStringLiteral(", Id") : QStringLiteral(", 0")),
                 {DBParam(QStringLiteral("At"), m_db.ServerNow()), DBParam(QStringLiteral("LoginId"), loginId()),
                  DBParam(QStringLiteral("Host"), host()),
                  DBParam(QStringLiteral("Tbl"), table), DBParam(QStringLiteral("Action"), action(AuditAction::Added)),
                  DBParam(QStringLiteral("First"), firstId), DBParam(QStringLiteral("End"), endId)});
}

// This must run before the delete, since it reads the row that is about to go; a key with no row
// logs nothing.
void TAuditTrail::Deleting(const QString &table, const QVariant &key, const QString &keyColumn)
{
    if (!m_enabled)
        return;
    Deleted(Read(table, key, keyColumn));
}

// The row's name is written as the old value, and the new value is left empty.
void TAuditTrail::Deleted(const TAuditRow &row)
{
    if (m_enabled && row.Found)
        write(row.Table, recIdOf(row.Key), RecCode(row), EquipmentOf(row), AuditAction::Deleted, QString(),
              findValue(row, NameColumns, std::size(NameColumns)), QString());
}

// Returns 0 when the log is off, when the before row was not found, or when the row is gone after
// the write. RecCode is taken from the after row, so a changed code is logged under its new value.
int TAuditTrail::Updated(const TAuditRow &before)
{
    if (!m_enabled || !before.Found)
        return 0;
    const TAuditRow after = Read(before.Table, before.Key, before.KeyColumn);
    if (!after.Found)
        return 0;
    return changed(before.Table, recIdOf(before.Key), RecCode(after), EquipmentOf(after), before.Values, after.Values);
}

// Whether the log is on is checked in changed.
int TAuditTrail::Changed(const QString &table, const QVariant &recId, const QString &recCode, const TAuditValues &before,
                         const TAuditValues &after)
{
    return changed(table, recId, recCode, isEquipments(table) ? recId : QVariant(0), before, after);
}

// Only the fields of after are walked, so a field present only in before is never logged. A field
// missing from before is compared with an empty text, so it is logged only when its new value is
// not empty. Example: before [Code "A", Name "x"] and after [Code "A", Name "y"] write one row,
// Name from x to y, and return 1.
int TAuditTrail::changed(const QString &table, const QVariant &recId, const QString &recCode, const QVariant &eqiId,
                         const TAuditValues &before, const TAuditValues &after)
{
    if (!m_enabled)
        return 0;
    int logged = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        const TAuditValue &a = after[i];
        // the two lists are mostly read by one statement, column for column
        const bool sameColumn = i < before.size() && before[i].Field.compare(a.Field, Qt::CaseInsensitive) == 0;
        const auto b = sameColumn ? before.cbegin() + std::ptrdiff_t(i)
                                  : std::find_if(before.cbegin(), before.cend(),
                                                 [&](const TAuditValue &v) { return v.Field.compare(a.Field, Qt::CaseInsensitive) == 0; });
        const QString old = b == before.cend() ? QString() : b->Value;
        if (old == a.Value)
            continue;
        if (isPassword(a.Field))
            write(table, recId, recCode, eqiId, AuditAction::Changed, a.Field, QString(), PasswordChanged);
        else
            write(table, recId, recCode, eqiId, AuditAction::Changed, a.Field, old, a.Value);
        ++logged;
    }
    return logged;
}
