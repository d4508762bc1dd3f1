/*
 * Edits the automatic backup plan and runs immediate backups and restores. The dialog shows the
 * plan read by TBackupPlan::Load and stores the choice and folder through TBackupPlan::Save only
 * in CanClose. The Backup and Restore buttons act at once through TBackup, each behind a file
 * dialog over the plan's folder, a wait cursor and a progress window. After a successful restore
 * the dialog rereads the plan it showed, when untouched, and has the session reload.
 */
#include "frmbackup.h"

#include "widgets/commandroute.h"
#include "backup.h"
#include "backupplan.h"

#include "data/database.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "widgets/progress.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The wait cursor for as long as it lives.
struct TWaitCursor {
    // Set in the constructor and undone in the destructor, so the cursor comes back on every way
    // out of the scope, exceptions included.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

QString TDirPickerFrm::PickDirectory(QWidget *parent, const QString &dir)
{
    QFileDialog dialog(parent, QStringLiteral("选择目录"));
    dialog.setObjectName(QStringLiteral("DirPickerFrm"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("请选择备份目录"));
    // The default directory gives no local path to start from, so the dialog then opens where it
    // chooses.
    const QString local = TBackupPlan::IsDefaultDir(dir) ? QString() : TBackupPlan::LocalDir(dir);
    if (!local.isEmpty() && QDir(local).exists())
        dialog.setDirectory(local);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return dir;
    // Returned with the platform's separators, e.g. "C:\backup" on Windows.
    return QDir::toNativeSeparators(dialog.selectedFiles().first());
}

TFrmBackup::TFrmBackup(QWidget *parent, TRestoreSession *session) : TADlgFrm(parent), m_session(session)
{
    setObjectName(QStringLiteral("FrmBackup"));
    setWindowTitle(QStringLiteral("备份设置与恢复"));
    auto *layout = new QVBoxLayout(Body());

    auto *planRow = new QFormLayout;
    m_plan = new QComboBox;
    m_plan->setObjectName(QStringLiteral("cbPlan"));
    // The item's index is the plan's TypeId: 0 is no backup, 1 at each exit, 2 every Monday, 3 the
    // first of each month.
    m_plan->addItems({QStringLiteral("不备份"), QStringLiteral("每次系统退出时备份"), QStringLiteral("每周星期一备份"),
                      QStringLiteral("每月一号备份")});
    AddLabeledRow(planRow, QStringLiteral("备份计划"), m_plan);
    layout->addLayout(planRow);

    auto *group = new QGroupBox(QStringLiteral("备份目录"));
    auto *groupLayout = new QVBoxLayout(group);
    auto *note = new QLabel(QStringLiteral("注意：这里指的是数据库所在机器的目录."));
    groupLayout->addWidget(note);
    auto *dirRow = new QHBoxLayout;
    m_dir = new QLineEdit;
    m_dir->setObjectName(QStringLiteral("edtDir"));
    m_dir->setAccessibleName(QStringLiteral("备份目录"));
    note->setBuddy(m_dir);
    m_pick = new QPushButton(QStringLiteral("..."));
    m_pick->setObjectName(QStringLiteral("btnPickDir"));
    m_pick->setAccessibleName(QStringLiteral("选择目录"));
    dirRow->addWidget(m_dir, 1);
    dirRow->addWidget(m_pick);
    groupLayout->addLayout(dirRow);
    layout->addWidget(group);

    auto *buttons = new QHBoxLayout;
    m_backup = new QPushButton(QStringLiteral("备份"));
    m_backup->setObjectName(QStringLiteral("btnBackup"));
    m_restore = new QPushButton(QStringLiteral("恢复"));
    m_restore->setObjectName(QStringLiteral("btnRestore"));
    buttons->addWidget(m_backup);
    buttons->addWidget(m_restore);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();

    // Cancelling the picker returns the text unchanged, so the field keeps what it had.
    TCommandRoute::Connect(m_pick, &QPushButton::clicked, this, [this] { m_dir->setText(TDirPickerFrm::PickDirectory(this, m_dir->text())); });
    TCommandRoute::Connect(m_backup, &QPushButton::clicked, this, &TFrmBackup::BackupClick);
    TCommandRoute::Connect(m_restore, &QPushButton::clicked, this, &TFrmBackup::RestoreClick);

    loadPlan();
}

void TFrmBackup::loadPlan()
{
    const TBackupPlan plan = TBackupPlan::Load(Database());
    // A TypeId outside the combo's items shows item 0.
    m_plan->setCurrentIndex(plan.TypeId >= 0 && plan.TypeId < m_plan->count() ? plan.TypeId : 0);
    m_dir->setText(plan.BackDir);
    // Remembers what was shown so reloadAfterRestore can tell an untouched plan from an edited
    // one.
    m_shownPlan = {m_plan->currentIndex(), m_dir->text()};
}

void TFrmBackup::BackupSettings(QWidget *parent, TRestoreSession *session)
{
    TFrmBackup dialog(parent, session);
    dialog.exec();
}

bool TFrmBackup::CanClose()
{
    try {
        // The plan is written only here, on OK; a failed save shows its message and the dialog
        // stays open.
        TBackupPlan::Save(Database(), m_plan->currentIndex(), m_dir->text());
    } catch (const Exception &e) {
        InfoBox(e.message());
        return false;
    }
    return true;
}

QString TFrmBackup::chooseFile(bool save)
{
    const bool server = TBackup::FilesOnServer();
    // With backup files on the server the folder is used as typed, since it names a folder on the
    // database's machine; otherwise it is mapped to a local path.
    QString dir = server ? m_dir->text() : TBackupPlan::LocalDir(m_dir->text());
    // The local default folder is created so the dialog can start in it on first use.
    if (!server && TBackupPlan::IsDefaultDir(m_dir->text()))
        QDir().mkpath(dir);
    QFileDialog dialog(this);
    dialog.setObjectName(save ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("备份文件(*.bak)"), QStringLiteral("所有文件(*.*)")});
    // A name typed without a suffix gets ".bak".
    dialog.setDefaultSuffix(QStringLiteral("bak"));
    if (QDir(dir).exists())
        dialog.setDirectory(dir);
    // An empty string means cancelled, which BackupClick and RestoreClick take as nothing to do.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void TFrmBackup::BackupClick()
{
    const QString file = chooseFile(true);
    if (!file.isEmpty())
        runCopy(QStringLiteral("正在备份数据库..."), [&file](const TBackup::Progress &progress) { TBackup::BackupTo(file, progress); },
                QStringLiteral("\r\n备份操作执行成功!"));
}

void TFrmBackup::RestoreClick()
{
    const QString file = chooseFile(false);
    // The user confirms before any window is closed.
    if (file.isEmpty() || !ConfirmOkCancel(QStringLiteral("\r\n您确定要进行数据恢复操作吗?\t"), MessageBoxes::Kind::Warning))
        return;
    // unsaved edits are asked about while saving them still goes into the old data; a window
    // the user keeps open cancels the restore
    if (m_session && !m_session->CloseWindows())
        return;
    if (runCopy(QStringLiteral("正在恢复数据库..."), [&file](const TBackup::Progress &progress) { TBackup::RestoreFrom(file, progress); },
                QStringLiteral("\r\n恢复操作执行成功!")))
        reloadAfterRestore();
}

void TFrmBackup::reloadAfterRestore()
{
    bool signedIn = true;
    try {
        // a plan the user has not touched is the old database's: OK must not store it over
        // the restored one
        if (std::pair(m_plan->currentIndex(), m_dir->text()) == m_shownPlan)
            loadPlan();
        if (m_session)
            signedIn = m_session->Reload();
    } catch (const Exception &e) {
        // The restore itself succeeded, so only a restart is advised; the dialog stays open.
        Inform(QStringLiteral("\r\n数据已经恢复,但重新读取恢复后的数据时失败,提示如下:\r\n%1\r\n\r\n请退出程序后重新启动.").arg(e.message()));
        return;
    }
    // the operator who opened the dialog is not in the restored database
    if (!signedIn)
        reject();
}

bool TFrmBackup::runCopy(const QString &label, const std::function<void(const TBackup::Progress &)> &copy, const QString &success)
{
    try {
        // The wait cursor is made before the progress window and so outlives it; both are gone,
        // and the cursor restored, before any message is shown.
        TWaitCursor wait;
        // the server's tools report no steps: the wait cursor stands for them
        TProgress progress(this, QStringLiteral("请稍候"), label);
        // Step's result is not passed on, so the copy cannot be stopped from here.
        copy([&progress](int done, int total) { progress.Step(done, total); });
    } catch (const Exception &e) {
        // Any Exception from the copy is shown and gives false, so a failed restore reloads
        // nothing.
        Inform(QStringLiteral("\r\n") + e.message());
        return false;
    }
    Inform(success);
    return true;
}
