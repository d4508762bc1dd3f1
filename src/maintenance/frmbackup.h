#pragma once
#include "backup.h"

#include "widgets/forms.h"

#include <functional>
#include <utility>

class QComboBox;
class QFileDialog;
class QLineEdit;

// The directory picker of the backup plan: the desktop's directory dialog.
class TDirPickerFrm {
public:
    // The chosen directory, or Dir unchanged when cancelled. A Dir that does not exist is
    // ignored and the picker starts where it stands.
    static QString PickDirectory(QWidget *parent, const QString &dir);
};

// "备份设置与恢复": edits the automatic backup plan and offers an immediate backup and a
// restore, neither of which needs the dialog to be confirmed.
class TFrmBackup : public TADlgFrm {
    Q_OBJECT
public:
    // Session: the signed-in session a restore closes the windows of and reloads; none when
    // nothing is held of the database.
    explicit TFrmBackup(QWidget *parent = nullptr, TRestoreSession *session = nullptr);

    // The command of the main window: shows the dialog; OK stores the plan. The dialog closes
    // by itself after a restore whose database lacks the signed-in operator.
    static void BackupSettings(QWidget *parent, TRestoreSession *session = nullptr);

    QComboBox *cbPlan() const { return m_plan; }
    QLineEdit *edtDir() const { return m_dir; }
    QPushButton *btnPickDir() const { return m_pick; }
    QPushButton *btnBackup() const { return m_backup; }
    QPushButton *btnRestore() const { return m_restore; }

    void BackupClick();
    void RestoreClick();

protected:
    bool CanClose() override;

private:
    // A file dialog over the plan's directory with the backup files' filter.
    QString chooseFile(bool save);
    // Runs a backup or restore with the wait cursor and progress; shows success or the failure
    // and returns whether it succeeded.
    bool runCopy(const QString &label, const std::function<void(const TBackup::Progress &)> &copy, const QString &success);
    void loadPlan();
    // The restored database replaces what the dialog and the session show of the old one.
    void reloadAfterRestore();

    QComboBox *m_plan;
    QLineEdit *m_dir;
    QPushButton *m_pick;
    QPushButton *m_backup;
    QPushButton *m_restore;
    TRestoreSession *m_session;
    // The plan as read from the database: its choice and its directory.
    std::pair<int, QString> m_shownPlan;
};
