// The log of changes: an audited save against the same save without the log, and the log
// window's first screen over a million rows against the shell running the same statement.
#include "audit/auditlogset.h"
#include "data/audittrail.h"
#include "data/datasetmodel.h"
#include "data/errors.h"
#include "ledger/equipmentset.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>

using TTimeMs = std::function<double(const std::function<void()> &work, const std::function<void()> &prepare)>;
using TShellMs = std::function<double(const QString &file, const QString &sql)>;
using TFigure = std::function<void(const char *name, double ours, const char *unit, double baseline, double target)>;

namespace {

// Saves the equipment with its place changed each time, so that every save writes.
void saveChanged(REquipment &rec, TDatabase &db)
{
    static int round = 0;
    rec.FixPlace = QStringLiteral("位置%1").arg(++round);
    if (!TEquipmentCustomSet::StoreRec(rec, db))
        throw Exception(QStringLiteral("设备没有保存"));
}

// The statement of the log window for one equipment, with the value spelt out, for the shell.
QString shellQuery(const QString &code)
{
    return QStringLiteral("select * from auditlog where 1=1 and (RecCode='%1' or RecCode in (select Code from equipments where "
                          "EqiName='%1') or (Tbl='equipments' and RecId in (select Id from equipments where Code='%1' or "
                          "EqiName='%1'))) order by Id desc")
        .arg(code);
}

} // namespace

void BenchAudit(const QString &name, const QString &file, const std::function<bool(const QByteArray &)> &wanted,
                const TTimeMs &timeMs, const TShellMs &shellMs, const TFigure &figure)
{
    if (name != QLatin1String("100k") || !(wanted("save_audit_100k") || wanted("auditlog_query_1m")))
        return;
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("audit.mdb"));
    QFile::copy(file, copy);
    TDatabase other(QStringLiteral("bench-audit"));
    other.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(copy));
    REquipment rec;
    if (!TEquipmentCustomSet::FindRec(50000, rec))
        throw Exception(QStringLiteral("没有设备 50000"));

    if (wanted("save_audit_100k")) {
        // the same save on a copy of the ledger that has no log
        other.Execute(QStringLiteral("drop table auditlog"));
        TAuditTrail::Forget(other);
        REquipment plain = rec;
        const double audited = timeMs([&] { saveChanged(rec, Database()); }, {});
        const double unaudited = timeMs([&] { saveChanged(plain, other); }, {});
        figure("save_audit_100k", audited, "ms", unaudited, 1.2);
        other.SetConnected(false);
        QFile::remove(copy);
        QFile::copy(file, copy);
        other.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(copy));
    }

    if (wanted("auditlog_query_1m")) {
        // a million rows of changes spread over the ledger's equipment, 10 per equipment
        other.Execute(QStringLiteral("delete from auditlog"));
        other.Execute(QStringLiteral(
            "insert into auditlog(At, LoginId, Host, Tbl, RecId, RecCode, [Action], Field, OldValue, NewValue) "
            "select datetime('2024-01-01', '+' || (n / 100) || ' minutes'), 'sa', 'ws', 'equipments', e.Id, e.Code, '修改', "
            "'FixPlace', 'old' || n, 'new' || n from (with recursive s(n) as (select 0 union all select n + 1 from s where n < 999999) "
            "select n from s) join equipments e on e.Id = (n % 100000) + 1"));
        const QString code = rec.Code;
        TAuditLogWhere where;
        where.EquipmentFld->SetValue(code);
        TAuditLogSet set(other);
        const double ours = timeMs(
            [&] {
                set.Search(where);
                TDataSetModel model(&set.Query());
                const int rows = std::min(40, model.rowCount());
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c < model.columnCount(); ++c)
                        model.data(model.index(r, c));
            },
            {});
        figure("auditlog_query_1m", ours, "ms", shellMs(copy, shellQuery(code)), 1.5);
    }
}
