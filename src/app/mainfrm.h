#pragma once
#include "widgets/forms.h"
#include "screens/zwlistboxnav.h"

#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

// The main window: the MDI frame of the list windows, with the navigation list on the left,
// the hidden title band on top, the status bar below and the menus of every administrative
// command.
//
// Windows written apart from the main window plug in through the static Register... calls,
// made before the main window is created: the list windows of the navigation list, the menu
// commands that open their windows, the fillers of the tools and documents menus and the
// close steps. A command that nobody registered has no menu item. The modules' windows and
// commands come from ModuleWindows (screens/modulewindows.h).
class TmainFrm : public QMainWindow, public TaFrm {
    Q_OBJECT
public:
    enum class TNavWindow { Equipment, Repairs, Moves };
    enum class TCommand {
        Operators,       // "操作员及权限"
        Departments,     // "部门设置"
        AccountSettings, // "子台账设置"; afterwards the sub-ledgers are reloaded
        Options,         // "选项"
        EquipmentImport, // "设备导入..."
        ClearData,       // "初始化数据..."
        Backup,          // "自动备份与恢复"
        ToolsConfig,     // "配置..."; afterwards the tools menu is rebuilt
        DocManager,      // "文档管理..."; afterwards the documents menu is rebuilt
        Feedback,        // "在线反馈", and on closing when key value 0 is set
        BackupOnExit,    // no menu item: runs on closing
    };
    enum class TFilledMenu { Tools, Documents };

    using TWindowFactory = std::function<QWidget *()>;
    using TCommandAction = std::function<void(TmainFrm &)>;
    // Appends the menu's own items (tool links, documents) to Menu.
    using TMenuFiller = std::function<void(QMenu *menu, TmainFrm &)>;

    static void RegisterNavigationWindow(TNavWindow which, const QMetaObject *windowClass, TWindowFactory create);
    static void RegisterCommand(TCommand which, TCommandAction action);
    static void RegisterMenuFiller(TFilledMenu which, TMenuFiller filler);
    // The sub-ledger window: brings an open one to the front, or creates one for a definition.
    static void RegisterAccountWindows(TzwListboxNavItem2::ShowHandler show, TzwListboxNavItem2::CreateHandler create);
    static bool IsRegistered(TNavWindow which);
    static bool IsRegistered(TCommand which);
    static void ClearRegistrations();

    // The seven tips of the daily tip window.
    static const QStringList &DailyTips();
    // The four navigation pictures: 0 sub-ledger, 1 equipment, 2 repairs, 3 moves.
    static QList<QPixmap> ImageList32();

    explicit TmainFrm(QWidget *parent = nullptr);
    ~TmainFrm() override;

    // The sign-in window; on OK the status bar shows the login id and the operator's data
    // rights are loaded.
    bool SignIn();
    void LoadNavigation();
    void LoadToolsMenu();
    void LoadDocMenu();
    // Opens a registered list window as its navigation entry does.
    void OpenNavigationWindow(TNavWindow which);
    // Opens a module's list window as its navigation entry does.
    void OpenModuleWindow(const QString &caption);

    QMdiArea *MdiArea() const { return m_mdiArea; }
    TzwListboxNav *ListBox1() const { return m_listBox; }
    QWidget *TitlePanel() const { return m_titlePanel; }
    QWidget *NavPanel() const { return m_navPanel; }
    QLabel *StatusPanel(int index) const { return m_panels.value(index); }
    // A menu item by its caption (the menus' own captions included), or null.
    QAction *MenuItem(const QString &caption) const;

    // Commands of the menus; the ones guarded by a right check it first.
    void CompanyCommand();
    void TipsCommand();
    void AboutCommand();
    void NotepadCommand();
    void CalculatorCommand();
    void TileCommand(Qt::Orientation orientation);

Q_SIGNALS:
    // The close steps have run.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildPanels();
    void buildMenus();
    // Shows the active list window's menus after "文件(&F)", as MDI frames merge them.
    void mergeMenus(TBasicFrm *active);
    QAction *addCommand(QMenu *menu, const QString &caption, std::function<void()> action);
    QAction *addRegistered(QMenu *menu, TCommand which, const QString &caption, int right);
    void runRegistered(TCommand which);
    void refreshWindowMenu();
    void setCaption();

    QMdiArea *m_mdiArea = nullptr;
    QList<QPointer<QAction>> m_mergedActions;
    QMetaObject::Connection m_mergedChanged;
    TzwListboxNav *m_listBox = nullptr;
    QWidget *m_titlePanel = nullptr;
    QWidget *m_navPanel = nullptr;
    QList<QLabel *> m_panels;
    QMenu *m_toolsMenu = nullptr;
    QMenu *m_docMenu = nullptr;
    QMenu *m_windowMenu = nullptr;
    int m_toolsKept = 0;
    int m_docKept = 0;
    QAction *m_titleItem = nullptr;
    QAction *m_navItem = nullptr;
    QAction *m_statusItem = nullptr;
    bool m_closeStepsRun = false;
};
