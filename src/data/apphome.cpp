/*
 * Chooses the program's data directory. A directory named by --home or TAVLO_HOME wins; otherwise
 * the executable's folder is used when it holds cfg.ini, and otherwise a per-user data folder
 * named after the program. File() joins a name onto Dir().
 */
#include "apphome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString g_dir;
}

QString AppHome::Dir()
{
    if (!g_dir.isEmpty())
        return g_dir;
    const QString beside = QCoreApplication::applicationDirPath();
    if (QFileInfo::exists(QDir(beside).filePath(QStringLiteral("cfg.ini"))))
        return beside;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(ExeBaseName());
}

bool AppHome::IsNamed() { return !g_dir.isEmpty(); }

// A relative path is made absolute against the current directory at call time; an empty one clears
// the named directory.
void AppHome::SetDir(const QString &dir) { g_dir = dir.isEmpty() ? QString() : QDir(dir).absolutePath(); }

void AppHome::Init(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // The command line wins over the environment, and the first --home found decides. A
        // trailing "--home" with no value is skipped.
        if (arg == QLatin1String("--home") && i + 1 < arguments.size()) {
            SetDir(arguments.at(i + 1));
            return;
        }
        if (arg.startsWith(QLatin1String("--home="))) {
            // mid(7) drops "--home=". An empty value leaves no named directory.
            SetDir(arg.mid(7));
            return;
        }
    }
    const QString env = qEnvironmentVariable("TAVLO_HOME");
    if (!env.isEmpty())
        SetDir(env);
}

QString AppHome::File(const QString &name) { return QDir(Dir()).filePath(name); }

QString AppHome::ExeBaseName() { return QStringLiteral("tavlo"); }
