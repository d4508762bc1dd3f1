#pragma once
#include "database.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

class TBatchStatement;

// The actions the log names.
namespace AuditAction {
inline const QString Added = QStringLiteral("添加");
inline const QString Changed = QStringLiteral("修改");
inline const QString Deleted = QStringLiteral("删除");
inline const QString Imported = QStringLiteral("导入");
inline const QString Restored = QStringLiteral("恢复");
inline const QString Cleared = QStringLiteral("清除数据");
inline const QString TemplateSaved = QStringLiteral("模板保存");
} // namespace AuditAction

// One column of a stored row as the log writes it.
struct TAuditValue {
    QString Field;
    QString Value;
};
using TAuditValues = std::vector<TAuditValue>;

// A row as stored at one moment, read by its key: what a change is compared with.
struct TAuditRow {
    QString Table;
    QString KeyColumn;
    QVariant Key;
    bool Found = false;
    TAuditValues Values;
    QString Value(const QString &field) const;
};

// Writes the log of who changed what (table auditlog): every writer calls it inside the
// transaction of its change, so the change and its log rows are stored together or not at all.
// Nothing updates or deletes a log row. A database without the table (not upgraded yet) gets
// no rows and works as before. A password or its hash is never written: a changed column named
// Password is logged as "密码已修改".
class TAuditTrail {
public:
    explicit TAuditTrail(TDatabase &db = Database());
    ~TAuditTrail();
    TAuditTrail(const TAuditTrail &) = delete;
    TAuditTrail &operator=(const TAuditTrail &) = delete;

    // The operator whose changes are logged: the one signed in.
    static void SetLoginId(const QString &loginId);
    static const QString &LoginId();
    // The operator the log names for a change the program makes by itself, not at a user's
    // request (an old plain-text password replaced by its hash).
    static inline const QString ProgramLogin = QStringLiteral("(系统)");
    // While the scope lives, rows are logged under the login given.
    class TLoginScope {
    public:
        explicit TLoginScope(const QString &loginId);
        ~TLoginScope();
        TLoginScope(const TLoginScope &) = delete;
        TLoginScope &operator=(const TLoginScope &) = delete;

    private:
        QString m_previous;
    };
    // Whether the database holds the log; known per connection until Forget.
    static bool Exists(TDatabase &db);
    // Whether the log names the equipment each row is about (column EqiId: the equipment's Id
    // for its own rows and those of the tables that point to an equipment, 0 for the others;
    // empty in rows written before the log had the column).
    static bool KnowsEquipment(TDatabase &db);
    // The connection's tables changed (an upgrade, a restore): look for the log again.
    static void Forget(TDatabase &db);
    // Who logged the newest change of a row, and when; empty when the log knows none.
    struct TLastChange {
        QString LoginId;
        QDateTime At;
    };
    static TLastChange LastChange(TDatabase &db, const QString &table, const QVariant &recId);
    // While the scope lives, rows logged on its connection as added or changed are logged
    // with its action instead (an import's rows say 导入).
    class TActionScope {
    public:
        TActionScope(TDatabase &db, const QString &action);
        ~TActionScope();
        TActionScope(const TActionScope &) = delete;
        TActionScope &operator=(const TActionScope &) = delete;

    private:
        TDatabase &m_db;
        QVariant m_previous;
    };

    bool Enabled() const { return m_enabled; }

    // One plain row (about the equipment recId when the table is the equipment's own).
    void Log(const QString &table, const QVariant &recId, const QString &recCode, const QString &action,
             const QString &field = QString(), const QString &oldValue = QString(), const QString &newValue = QString());
    // One plain row about an equipment, under its code.
    void LogOfEquipment(int eqiId, const QString &table, const QVariant &recId, const QString &action,
                        const QString &field = QString(), const QString &oldValue = QString(), const QString &newValue = QString());
    // The stored row of a key (nothing read when the log is off).
    TAuditRow Read(const QString &table, const QVariant &key, const QString &keyColumn = QStringLiteral("Id"));
    // A row just inserted, read back: one row with its readable key and name.
    void Added(const QString &table, const QVariant &key, const QString &keyColumn = QStringLiteral("Id"));
    // Rows inserted with the Ids firstId up to endId (excluded), logged in one statement: one
    // row each with the code and name columns given.
    void AddedRange(const QString &table, const QString &codeColumn, const QString &nameColumn, qint64 firstId, qint64 endId);
    // A row about to be deleted: one row with its readable key and name.
    void Deleting(const QString &table, const QVariant &key, const QString &keyColumn = QStringLiteral("Id"));
    // The same for a row read before it was deleted.
    void Deleted(const TAuditRow &row);
    // The row read before a write, compared with the row as stored now: one row per changed
    // column. Returns the rows logged.
    int Updated(const TAuditRow &before);
    // One row per field whose value differs between the two lists (matched by field name).
    int Changed(const QString &table, const QVariant &recId, const QString &recCode, const TAuditValues &before,
                const TAuditValues &after);

    // The readable key of a stored row: its code (the owning equipment's for the rows of an
    // equipment), else its name or title, else its key.
    QString RecCode(const TAuditRow &row);
    // The Id of the equipment a stored row is about: its own, or the one it points to; 0 for
    // a row of another table.
    static qint64 EquipmentOf(const TAuditRow &row);
    // The text the log stores for a value.
    static QString Text(const QVariant &value);

private:
    QString action(const QString &plain) const;
    void write(const QString &table, const QVariant &recId, const QString &recCode, const QVariant &eqiId, const QString &action,
               const QString &field, const QString &oldValue, const QString &newValue);
    int changed(const QString &table, const QVariant &recId, const QString &recCode, const QVariant &eqiId,
                const TAuditValues &before, const TAuditValues &after);

    TDatabase &m_db;
    bool m_enabled;
    std::shared_ptr<TBatchStatement> m_insert;
    // the insert's parameters, in the order Log binds them
    int m_positions[10] = {};
};
