/*
 * Reads and writes the shared automatic backup plan in table [backup], and turns its stored folder
 * into the form kept in the table, the folder on this machine and the day's file name. Save passes
 * the folder through StoredDir; LocalDir and IsDefaultDir read BackDir back; IsDue decides from
 * TypeId whether a close backs up on a given date.
 */
#include "backupplan.h"

#include "data/apphome.h"
#include "data/database.h"
#include "data/recordset.h"

#include <QDir>

namespace {
const QChar Backslash = QLatin1Char('\\');
const QChar Slash = QLatin1Char('/');
// Only a path with backslashes and no slash counts as written the Windows way; a mixed path keeps
// its separators.
bool isWindowsPath(const QString &dir) { return dir.contains(Backslash) && !dir.contains(Slash); }
} // namespace

TBackupPlan TBackupPlan::Load(TDatabase &db)
{
    TRecordSet set(db);
    TBackupPlan plan;
    // With no row, the plan keeps its defaults: TypeId Never and an empty BackDir, which
    // IsDefaultDir treats as the default folder.
    if (set.Open(QStringLiteral("select * from [backup]")) > 0) {
        set.DataSet().First();
        plan.TypeId = set.DataSet().FieldByName(QStringLiteral("TypeId"))->AsInteger();
        plan.BackDir = set.DataSet().FieldByName(QStringLiteral("BackDir"))->AsString();
    }
    return plan;
}

void TBackupPlan::Save(TDatabase &db, int typeId, const QString &dir)
{
    // With no where clause every row gets the plan; an empty table stays empty.
    db.Execute(QStringLiteral("update [backup] set TypeId=:TypeId, BackDir=:BackDir"),
               {DBParam(QStringLiteral("TypeId"), typeId), DBParam(QStringLiteral("BackDir"), StoredDir(dir))});
}

QString TBackupPlan::StoredDir(const QString &dir)
{
    if (dir.isEmpty())
        return QString(Backslash);
    if (dir.endsWith(Backslash) || dir.endsWith(Slash))
        return dir;
    // "D:\bak" becomes "D:\bak\", and "/srv/bak" becomes "/srv/bak/".
    return dir + (isWindowsPath(dir) ? Backslash : Slash);
}

bool TBackupPlan::IsDefaultDir(const QString &backDir)
{
    const QString dir = backDir.trimmed();
    return dir.isEmpty() || dir == QString(Backslash);
}

QString TBackupPlan::LocalDir(const QString &backDir)
{
    if (IsDefaultDir(backDir))
        return QDir(AppHome::Dir()).filePath(QStringLiteral("backup")) + Slash;
    QString dir = backDir;
    // "D:\bak\" becomes "D:/bak/".
    if (isWindowsPath(dir))
        dir.replace(Backslash, Slash);
    return dir.endsWith(Slash) ? dir : dir + Slash;
}

QString TBackupPlan::FileName(const QString &dir, const QDate &date)
{
    // The directory is joined with no separator added, so it must end in one, as LocalDir and
    // StoredDir give it.
    return QStringLiteral("%1bak%2.bak").arg(dir, date.toString(QStringLiteral("yyyyMMdd")));
}

bool TBackupPlan::IsDue(int typeId, const QDate &date)
{
    switch (typeId) {
    case EveryClose: return true;
    case Mondays: return date.dayOfWeek() == Qt::Monday;
    case FirstOfMonth: return date.day() == 1;
    // Never and any unknown TypeId never back up.
    default: return false;
    }
}
