/*
 * Copies the program's built-in resource files into a home folder, leaving any file that is
 * already there untouched. install handles one file and records each one it writes.
 * InstallHomeFiles registers the resources, makes the folder, installs cfg.ini as required and the
 * other files as optional, and returns what was written.
 */
#include "homefiles.h"

#include "data/errors.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

// Q_INIT_RESOURCE has to run before any ":/" path is read. It sits in a plain static function
// outside every namespace because the macro declares a function that cannot live inside one.
static void initResources() { Q_INIT_RESOURCE(resources); }

namespace {
// An optional file that cannot be written is left out: the program does without it.
void install(const QString &resource, const QString &target, QFile::Permissions permissions, QStringList &written,
             bool optional = true)
{
    // An existing file is never overwritten and is not reported as written, so changes the user
    // made to it are kept.
    if (QFileInfo::exists(target))
        return;
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Both the copy and the setting of rights must succeed; failing either one counts as not
    // written.
    if (!QFile::copy(resource, target) || !QFile::setPermissions(target, permissions)) {
        if (optional)
            return;
        throw Exception(QStringLiteral("无法建立文件 \"%1\".\r\n请检查程序目录的写入权限.").arg(QDir::toNativeSeparators(target)));
    }
    written.append(target);
}
} // namespace

QStringList InstallHomeFiles(const QString &dir)
{
    initResources();
    const QDir home(dir);
    if (!home.exists() && !home.mkpath(QStringLiteral(".")))
        throw Exception(QStringLiteral("无法建立目录 \"%1\".").arg(QDir::toNativeSeparators(dir)));
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions shared = ownerOnly | QFile::ReadGroup | QFile::ReadOther;
    QStringList written;
    install(QStringLiteral(":/cfg.ini"), home.filePath(QStringLiteral("cfg.ini")), ownerOnly, written, false);
    // The splash picture and the two text files are optional and readable by everyone, unlike
    // cfg.ini.
    for (const char *name : {"splash.jpg", "readme.txt", "whatsnew.txt"})
        install(QLatin1String(":/") + QLatin1String(name), home.filePath(QLatin1String(name)), shared, written);
    // the manual's pictures lie in a folder below its pages
    const QDir help(QStringLiteral(":/help"));
    // Subdirectories makes the walk reach the pictures' folder, and relativeFilePath keeps each
    // file's place: ":/help/img/a.png" goes to "help/img/a.png" under the home folder.
    QDirIterator pages(help.path(), QDir::Files, QDirIterator::Subdirectories);
    while (pages.hasNext()) {
        const QString page = pages.next();
        install(page, home.filePath(QStringLiteral("help/") + help.relativeFilePath(page)), shared, written);
    }
    // Only files written in this call are returned; an empty list means every file was already
    // there or could be left out.
    return written;
}
