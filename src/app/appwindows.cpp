/*
 * Wires the main window to the screens and commands of the other layers. It registers navigation
 * windows, menu commands, filled menus, account windows and the modules' own registrations. It
 * also points the reminder switch, the station settings and the support contacts at cfg.ini in the
 * home folder. The registered lambdas run later, whenever the main window or module route invokes
 * them, not during RegisterWindows itself.
 */
#include "appwindows.h"

#include "errorhandler.h"
#include "inifile.h"
#include "mainfrm.h"
#include "mainsession.h"

#include "admin/operatorsfrm.h"
#include "audit/auditmodule.h"
#include "assetfile/assetfilemodule.h"
#include "depreciation/depreciationmodule.h"
#include "parts/partsmodule.h"
#include "admin/optioneditorfrm.h"
#include "admin/options.h"
#include "admin/rights.h"
#include "screens/cleardatafrm.h"
#include "ledger/fieldcaptions.h"
#include "data/apphome.h"
#include "data/errors.h"
#include "maintenance/backup.h"
#include "maintenance/docsfrm.h"
#include "maintenance/frmbackup.h"
#include "maintenance/support.h"
#include "maintenance/supportfrms.h"
#include "maintenance/toolsfrm.h"
#include "plans/duelistfrm.h"
#include "plans/plansmodule.h"
#include "screens/accountablefrm.h"
#include "screens/accountlistfrm.h"
#include "screens/deptpickfrm.h"
#include "screens/eqihostfrm.h"
#include "screens/eqiimportfrm.h"
#include "screens/eqilistfrm.h"
#include "screens/modulewindows.h"
#include "screens/movelistfrm.h"
#include "screens/reminderfrm.h"
#include "screens/signinnotice.h"
#include "screens/repairlistfrm.h"
#include "screens/zwlistboxnav.h"
#include "statistics/statisticsmodule.h"
#include "stocktake/stocktakemodule.h"
#include "widgets/commandroute.h"
#include "widgets/stationsettings.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// The options window names its lists after the equipment captions and refreshes them after a
// save; captions of accessories and spare parts are only kept in the option lists.
class TEquipmentOptionCaptions : public TOptionCaptions {
public:
    // Positions that TFieldCaptions treats as caption positions take the equipment field captions.
    // Every other position falls back to the option list stored under that position.
    QString Caption(int position) const override
    {
        return TFieldCaptions::IsCaptionPosition(position) ? FieldCaptions().AtPosition(position) : Options().GetList(position);
    }
    // Writes go to the field captions whatever the position, even for positions whose caption was
    // read from the option list.
    void SetCaption(int position, const QString &caption) override { FieldCaptions().SetAtPosition(position, caption); }
};

// The reminder after sign-in opens beside the main window unless this workstation switched it
// off, as it keeps its other settings, in cfg.ini.
void registerReminder()
{
    // Both lambdas capture these by value and look up the shared cfg.ini on every call. The switch
    // is therefore read when asked, and a missing key counts as on.
    const QString section = QStringLiteral("Reminder");
    const QString key = QStringLiteral("ShowAtSignIn");
    TReminderFrm::SetSignInSwitch(
        [=] { return TIniFile::Shared(AppHome::File(QStringLiteral("cfg.ini"))).ReadBool(section, key, true); },
        [=](bool on) { TIniFile::Shared(AppHome::File(QStringLiteral("cfg.ini"))).WriteBool(section, key, on); });
    ModuleWindows::RegisterCommand(QStringLiteral("提醒..."), Rights::None, [](QWidget *main) { TReminderFrm::ShowFromMenu(main); });
    // The switch and the menu command are set on every call, but the signedIn connection is made
    // only once. A second call therefore does not show the reminder twice per sign-in.
    static bool connected = false;
    if (connected)
        return;
    connected = true;
    QObject::connect(&TSignInNotice::Instance(), &TSignInNotice::signedIn, qApp, [] {
        // Takes the first top-level TmainFrm and shows the reminder for it through the command
        // route. With no main window open, a sign-in shows nothing.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *main = qobject_cast<TmainFrm *>(w)) {
                TCommandRoute::RunCommand([main] { TReminderFrm::ShowAfterSignIn(main); });
                return;
            }
    });
}

// What windows keep per workstation (how they divide their space) goes to cfg.ini.
void registerStationSettings()
{
    StationSettings::SetStore(
        [](const QString &section, const QString &key) {
            // A key that was never written reads as an empty string.
            return TIniFile::Shared(AppHome::File(QStringLiteral("cfg.ini"))).ReadString(section, key, QString());
        },
        [](const QString &section, const QString &key, const QString &value) {
            TIniFile::Shared(AppHome::File(QStringLiteral("cfg.ini"))).WriteString(section, key, value);
        });
}

} // namespace

void ReadSupportSettings()
{
    // Missing keys read as empty strings. All three values are assigned together, in the order
    // url, qq, mail, replacing whatever was read before.
    const TIniFile &ini = TIniFile::Shared(AppHome::File(QStringLiteral("cfg.ini")));
    const QString section = QStringLiteral("support");
    SupportSettings() = {ini.ReadString(section, QStringLiteral("url"), QString()), ini.ReadString(section, QStringLiteral("qq"), QString()),
                         ini.ReadString(section, QStringLiteral("mail"), QString())};
}

void RegisterWindows()
{
    // Each navigation window is registered with its meta object and a factory that builds a fresh
    // instance when the main window asks for one.
    TmainFrm::RegisterNavigationWindow(TmainFrm::TNavWindow::Equipment, &TEqiListFrm::staticMetaObject,
                                       [] { return new TEqiListFrm; });
    TmainFrm::RegisterNavigationWindow(TmainFrm::TNavWindow::Repairs, &TRepairListFrm::staticMetaObject,
                                       [] { return new TRepairListFrm; });
    TmainFrm::RegisterNavigationWindow(TmainFrm::TNavWindow::Moves, &TMoveListFrm::staticMetaObject,
                                       [] { return new TMoveListFrm; });
    TmainFrm::RegisterCommand(TmainFrm::TCommand::Operators, [](TmainFrm &main) { TOperatorsFrm::Execute(&main); });
    TmainFrm::RegisterCommand(TmainFrm::TCommand::Options, [](TmainFrm &main) {
        // The captions adapter lives on the stack only while the option editor runs.
        TEquipmentOptionCaptions captions;
        TOptionEditorFrm::Execute(captions, &main);
    });
    TmainFrm::RegisterCommand(TmainFrm::TCommand::Departments, [](TmainFrm &main) { TDeptPickFrm::ShowSetup(&main); });
    TmainFrm::RegisterCommand(TmainFrm::TCommand::EquipmentImport, [](TmainFrm &main) {
        // The imported ids go to every open equipment list, not only the active one.
        const QList<int> ids = ImportEquipment(&main);
        for (TEqiListFrm *list : main.findChildren<TEqiListFrm *>())
            list->ShowImported(ids);
    });
    TmainFrm::RegisterCommand(TmainFrm::TCommand::ClearData, [](TmainFrm &main) { TClearDataFrm::Execute(&main); });
    TmainFrm::RegisterCommand(TmainFrm::TCommand::AccountSettings, [](TmainFrm &main) {
        // the editors take the changed definitions afterwards; their unsaved edits are settled first
        for (QMdiSubWindow *sub : main.MdiArea()->subWindowList())
            if (auto *host = qobject_cast<TEqiHostFrm *>(sub->widget()); host && !host->SettleEdits())
                throw EAbort();
        TAccountListFrm::Execute(&main);
    });
    TmainFrm::RegisterAccountWindows(
        [](QWidget *window, const RAccount &) {
            // Only a window already inside an MDI subwindow is brought forward; for any other
            // window this does nothing.
            if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
                ShowMdiChild(sub->mdiArea(), window);
        },
        [](const RAccount &account) { return new TAccountableFrm(account); });
    TmainFrm::RegisterCommand(TmainFrm::TCommand::Backup, [](TmainFrm &main) {
        // The session is lent to the backup settings dialog. The sign-in check runs after that
        // dialog returns.
        TMainSession session(main);
        TFrmBackup::BackupSettings(&main, &session);
        session.SignInAgainIfNeeded();
    });
    TmainFrm::RegisterCommand(TmainFrm::TCommand::BackupOnExit, [](TmainFrm &) { TBackup::AutoBackup(); });
    TmainFrm::RegisterCommand(TmainFrm::TCommand::DocManager, [](TmainFrm &main) { TDocsFrm::Execute(&main); });
    TmainFrm::RegisterMenuFiller(TmainFrm::TFilledMenu::Documents, [](QMenu *menu, TmainFrm &main) { TDocsFrm::FillMenu(menu, &main); });
    TmainFrm::RegisterCommand(TmainFrm::TCommand::ToolsConfig, [](TmainFrm &main) { TToolsFrm::Execute(&main); });
    TmainFrm::RegisterMenuFiller(TmainFrm::TFilledMenu::Tools, [](QMenu *menu, TmainFrm &main) { TToolsFrm::FillMenu(menu, &main); });
    TmainFrm::RegisterCommand(TmainFrm::TCommand::Feedback, [](TmainFrm &main) { TFeedbackFrm::Execute(&main); });
    RegisterStatisticsModule();
    TErrorHandler::SetReporter([](const QString &message, const QString &className) { TBuggerFrm::Report(message, className); });
    RegisterStockTakeModule();
    ReadSupportSettings();
    RegisterAuditModule();
    RegisterAssetFileModule();
    RegisterDepreciationModule();
    RegisterPlansModule();
    ModuleWindows::RegisterWindow(QStringLiteral("到期提醒"), 1, Rights::None, &TDueListFrm::staticMetaObject,
                                   [] { return new TDueListFrm; });
    ModuleWindows::RegisterCommand(QStringLiteral("为台账设备指定计划..."), Rights::Plans, [](QWidget *main) {
        // The static_cast relies on the module route passing the main window as main.
        AssignPlanToOpenLedger(static_cast<TmainFrm *>(main)->MdiArea(), main);
    });
    registerReminder();
    registerStationSettings();
    RegisterPartsModule();
}
