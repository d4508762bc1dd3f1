/*
 * Checks a file name that a command is about to write over. It throws Exception when the name is
 * the live database, one of its journal files, cfg.ini, a folder or a non-regular file, and
 * otherwise reports whether the file already exists. Comparisons use resolved paths, so a link or
 * a relative name cannot reach those files under another spelling. ReplacedLine gives the line
 * that tells the user an existing file was replaced.
 */
#include "commandtarget.h"

#include "data/apphome.h"
#include "data/database.h"
#include "data/errors.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The path with every link resolved, also of a file that does not exist yet (through its folder).
QString resolved(const QString &path)
{
    // canonicalFilePath is empty for a path that does not exist, so a new file is resolved through
    // its folder. When the folder is missing too, the absolute path is used unresolved.
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    if (!real.isEmpty())
        return real;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

} // namespace

bool TCommandTarget::Check(const QString &fileName)
{
    const QString named = QDir::toNativeSeparators(fileName);
    const QString target = resolved(fileName);
    const QString database = Database().Dialect().DatabaseFile(Database().ConnectionString());
    // DatabaseFile is empty when the connection has no database file; then only cfg.ini and the
    // file type are checked.
    if (!database.isEmpty()) {
        if (target == resolved(database))
            throw Exception(QStringLiteral("文件 %1 就是正在使用的数据库文件,不能写在它上面.").arg(named));
        // the engine's journal, write-ahead log and its index beside the database
        for (const char *suffix : {"-journal", "-wal", "-shm"})
            if (target == resolved(database + QLatin1String(suffix)))
                throw Exception(QStringLiteral("文件 %1 是正在使用的数据库的日志文件,不能写在它上面.").arg(named));
    }
    if (target == resolved(AppHome::File(QStringLiteral("cfg.ini"))))
        throw Exception(QStringLiteral("文件 %1 是程序的设置文件 cfg.ini,不能写在它上面.").arg(named));
    const QFileInfo info(fileName);
    if (info.isDir())
        throw Exception(QStringLiteral("%1 是一个文件夹,请给出一个文件名.").arg(named));
    if (info.exists() && !info.isFile())
        throw Exception(QStringLiteral("%1 不是普通文件(而是设备、管道等),不能写在它上面.").arg(named));
    // Returns true when an ordinary file is already there, and false for a new name.
    return info.exists();
}

QString TCommandTarget::ReplacedLine(const QString &fileName)
{
    return QStringLiteral("原有的文件 %1 已被替换.\n").arg(QDir::toNativeSeparators(fileName));
}
