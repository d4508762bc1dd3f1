/*
 * Makes one folder under the system temp folder on the first call and hands that path out each
 * time after.
 */
#include "temppath.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

QString TempPath()
{
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavlo-XXXXXX"));
        if (!dir->isValid())
            return QDir::tempPath() + QLatin1Char('/');
    }
    return dir->path() + QLatin1Char('/');
}
