#pragma once
#include <QString>

class QTextStream;

// The depreciation without any window, for a scheduled monthly run on a server. Both act as
// the operator named (sa when none), whose password is taken from the environment variable
// TAVLO_PASSWORD, on the database that is open; each writes one line and returns the exit code
// (0, or 1 with the reason on standard error).
class TDepreciationCommand {
public:
    // "--depreciate YYYY-MM": posts the month and any earlier unposted month since the last.
    static int Depreciate(const QString &login, const QString &month, QTextStream &out, QTextStream &err);
    // "--depreciation-csv FILE --period YYYY-MM": one row per equipment of the posted month.
    static int WriteCsv(const QString &login, const QString &file, const QString &month, QTextStream &out, QTextStream &err);

private:
    static void signIn(const QString &login);
    static int monthOf(const QString &text);
};
