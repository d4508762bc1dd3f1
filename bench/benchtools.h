#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// What the benchmark's main lends a module's figures: its timing, the shell's timing of a
// statement on the same file, its figure line and its choice of figures.
struct TBenchTools {
    std::function<double(const std::function<void()> &work)> TimeMs;
    std::function<double(const QString &sql)> ShellMs;
    std::function<void(const char *name, double ours, const char *unit, double baseline, double target)> Figure;
    std::function<bool(const QByteArray &name)> Wanted;
};
