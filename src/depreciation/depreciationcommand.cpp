/*
 * Runs depreciation without a window. Each command parses the month first, so bad text fails
 * before any sign-in, then signs in and works on the open Database(). Any Exception is caught and
 * written to err as the reason, and the command returns 1. Success writes a summary line to out
 * and returns 0.
 */
#include "depreciationcommand.h"

#include "depreciationledger.h"
#include "deprlisting.h"
#include "deprmonth.h"

#include "admin/operator.h"
#include "data/database.h"
#include "data/errors.h"
#include "ledger/importtable.h"
#include "ledger/session.h"

#include <QDir>
#include <QSaveFile>
#include <QTextStream>

namespace {
// Formats ToYuan of the amount with exactly two decimals, so 2.5 is written "2.50".
QString money(qint64 fen) { return QString::number(ToYuan(fen), 'f', 2); }
} // namespace

void TDepreciationCommand::signIn(const QString &login)
{
    // An empty login signs in as sa.
    const QString name = login.isEmpty() ? QStringLiteral("sa") : login;
    TOperator &op = CurrentOperator();
    op.Load(name);
    // An empty LoginId after Load means no such operator exists.
    if (op.LoginId().isEmpty())
        throw Exception(QStringLiteral("没有操作员 %1.").arg(name));
    if (!op.CheckPassword(qEnvironmentVariable("TAVLO_PASSWORD"))) {
        // A wrong password clears the loaded operator, so nobody stays signed in after the
        // failure.
        op.Clear();
        throw Exception(QStringLiteral("操作员 %1 的密码不对(密码由环境变量 TAVLO_PASSWORD 给出).").arg(name));
    }
    // The session loads only after a successful sign-in.
    Session().Load();
}

int TDepreciationCommand::monthOf(const QString &text)
{
    // Parse returns 0 for text that is not a month.
    const int month = DeprMonth::Parse(text);
    if (month == 0)
        throw Exception(QStringLiteral("\"%1\" 不是一个月份, 请写成 YYYY-MM, 例如 2025-01.").arg(text));
    return month;
}

int TDepreciationCommand::Depreciate(const QString &login, const QString &monthText, QTextStream &out, QTextStream &err)
{
    try {
        const int month = monthOf(monthText);
        signIn(login);
        const RPostingResult result = TDepreciationLedger(Database()).Post(month);
        // When one month was posted, only that month is named. When Post also caught up earlier
        // months, the line names the first month to the asked one; the amount shown is always that
        // of the asked month.
        const QString months = result.Months.size() == 1
                                   ? DeprMonth::Text(month)
                                   : QStringLiteral("%1 至 %2").arg(DeprMonth::Text(result.Months.first()), DeprMonth::Text(month));
        out << QStringLiteral("已计提 %1 的折旧: %2 台设备, %3 的折旧额 %4 元.\n")
                   .arg(months)
                   .arg(result.Rows)
                   .arg(DeprMonth::Text(month), money(result.Amount));
        if (const QString notes = result.Notes(Database()); !notes.isEmpty())
            out << notes << '\n';
        return 0;
    } catch (const Exception &e) {
        err << QStringLiteral("计提折旧失败: %1\n").arg(e.message());
        return 1;
    }
}

int TDepreciationCommand::WriteCsv(const QString &login, const QString &file, const QString &monthText, QTextStream &out, QTextStream &err)
{
    try {
        const int month = monthOf(monthText);
        signIn(login);
        TDepreciationLedger ledger(Database());
        bool posted = false;
        // The CSV is written only for a month found among the posted months; an unposted month is
        // refused.
        for (const RPostedMonth &p : ledger.PostedMonths())
            posted = posted || p.Month == month;
        if (!posted)
            throw Exception(QStringLiteral("%1 还没有计提折旧.").arg(DeprMonth::Text(month)));
        // Load comes before MonthRows, which lists the rows from the loaded ledger.
        ledger.Load();
        const std::vector<RDeprListRow> rows = TDeprListing::MonthRows(ledger, month);
        const bool values = TDeprListing::ValuesVisible();
        QString text = QStringLiteral("设备编号,设备名称,原值,残值,本月折旧,累计折旧,净值\r\n");
        for (const RDeprListRow &r : rows) {
            QStringList cells{CsvField(r.Code), CsvField(r.EqiName)};
            for (qint64 fen : {r.Original, r.Residual, r.Month.Amount, r.Month.Accum, r.Month.NetValue})
                cells << (values ? money(fen) : QString());
            text += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
        }
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves any old file as it was.
        QSaveFile target(file);
        if (!target.open(QIODevice::WriteOnly))
            throw Exception(QStringLiteral("无法写入文件 %1: %2").arg(QDir::toNativeSeparators(file), target.errorString()));
        // The UTF-8 byte order mark lets spreadsheet programs recognize the encoding; lines end in
        // CR LF.
        target.write("\xEF\xBB\xBF");
        target.write(text.toUtf8());
        if (!target.commit())
            throw Exception(QStringLiteral("无法写入文件 %1: %2").arg(QDir::toNativeSeparators(file), target.errorString()));
        out << QStringLiteral("已把 %1 的折旧(%2 台设备)写入 %3.\n").arg(DeprMonth::Text(month)).arg(rows.size()).arg(QDir::toNativeSeparators(file));
        return 0;
    } catch (const Exception &e) {
        err << QStringLiteral("输出折旧失败: %1\n").arg(e.message());
        return 1;
    }
}
