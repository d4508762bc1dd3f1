#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// What the benchmark lends a module's figures: its timing, the shell on the same file, and
// its way of printing a figure.
struct TBenchTools {
    std::function<double(const std::function<void()> &work)> TimeMs;
    std::function<double(const QString &sql)> ShellMs;
    std::function<void(const char *name, double ours, const char *unit, double baseline, double target)> Figure;
    std::function<bool(const QByteArray &name)> Wanted;
};

// due_list_<size> and signin_reminder_<size> on the embedded ledger FILE of that size.
void BenchPlans(const QString &size, const QString &file, const TBenchTools &tools);
