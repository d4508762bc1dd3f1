/*
 * Upgrades an older database to the program's newest table version after backing it up, and offers
 * this after sign-in. OfferAfterSignIn first warns when the database is newer than the program.
 * Otherwise, for an operator with the right, it asks a yes/no question naming the backup file,
 * then passes that same name to Run. Run backs up first, and the upgrade happens only when
 * BackupTo returns without throwing.
 */
#include "databaseupgrade.h"

#include "admin/operator.h"
#include "admin/rights.h"
#include "data/database.h"
#include "data/dbdef.h"
#include "data/errors.h"
#include "data/newerschema.h"
#include "data/schema.h"
#include "data/messagebox.h"

#include <QDir>

QString TDatabaseUpgrade::BackupFile(const QDateTime &when) { return TBackup::KeptCopyName(QStringLiteral("before-upgrade"), when); }

QStringList TDatabaseUpgrade::Run(const QString &backupFile, const TBackup::Progress &progress)
{
    // An up-to-date database gets no backup and an empty list.
    if (!TSchema::NeedsUpgrade(Database()))
        return {};
    // An empty name falls back to the before-upgrade kept copy that BackupFile names.
    const QString file = backupFile.isEmpty() ? BackupFile() : backupFile;
    TBackup::BackupTo(file, progress);
    QStringList done{QStringLiteral("已备份数据库到 %1").arg(QDir::toNativeSeparators(file))};
    done << TSchema::Upgrade(Database());
    return done;
}

void TDatabaseUpgrade::OfferAfterSignIn()
{
    if (const QString newer = NewerSchemaMessage(Database()); !newer.isEmpty()) {
        Warn(newer);
        return;
    }
    // A read-only database, an operator without Rights::Operators or a database already at the
    // newest version gets no offer.
    if (Database().IsReadOnly() || !CurrentOperator().HasRight(Rights::Operators) || !TSchema::NeedsUpgrade(Database()))
        return;
    // the file the question names is the one written
    const QString backup = BackupFile();
    const QString question = QStringLiteral("数据库是本程序较早版本的(第 %1 版),需要升级到第 %2 版才能使用新的功能:\r\n%3\r\n\r\n"
                                            "升级只增加数据表、字段和索引,原来的程序仍然可以使用升级后的数据库.\r\n"
                                            "升级前先备份数据库到\r\n%4\r\n\r\n现在升级吗?")
                                 .arg(TSchema::Version(Database()))
                                 .arg(TDbDef::NewestVersion())
                                 .arg(TSchema::PendingSteps(Database()).join(QStringLiteral("\r\n")),
                                      QDir::toNativeSeparators(backup));
    if (AskYesNo(question, MessageBoxes::Kind::Confirmation) != MessageBoxes::Answer::Yes)
        return;
    try {
        Run(backup);
    } catch (const Exception &e) {
        Warn(QStringLiteral("升级数据库失败,数据库没有改动:\r\n%1").arg(e.message()));
        return;
    }
    Inform(QStringLiteral("数据库已升级到第 %1 版.").arg(TDbDef::NewestVersion()));
}
