/*
 * Turns what a backup file holds into the reason the program cannot restore it, for the user, or
 * an empty string when it can.
 */
#include "backupcontents.h"

#include "sqlitebackup.h"

#include "data/dbdef.h"

QString TBackupContents::Unfit() const
{
    QStringList missing;
    // The checks run in order (missing tables, then triggers, then a version above
    // TDbDef::NewestVersion()) and only the first failure is returned; all missing tables are
    // named together.
    for (const QString &table : TSqliteBackup::RequiredTables())
        if (!Tables.contains(table))
            missing << table;
    if (!missing.isEmpty())
        return QStringLiteral("这不是本系统的数据库,缺少数据表: %1.").arg(missing.join(QStringLiteral(", ")));
    if (!Triggers.isEmpty())
        return QStringLiteral("备份中有触发器(%1),本系统的数据库没有触发器,不能从它恢复.").arg(Triggers.join(QStringLiteral(", ")));
    if (Version > TDbDef::NewestVersion())
        return QStringLiteral("备份是较新版本的程序的数据库(第 %1 版),本程序只能使用到第 %2 版的数据库.请用新版本的程序恢复它.")
            .arg(Version)
            .arg(TDbDef::NewestVersion());
    return QString();
}
