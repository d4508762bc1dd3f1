/*
 * Builds the program's main window: a hidden title strip, a splitter holding the navigation list
 * and the MDI area, a menu bar and a four-panel status bar. Which navigation windows, commands,
 * menu fillers and sub-ledger handlers exist comes from a static registry that other parts fill
 * through the Register functions. The constructor reads that registry once, through buildMenus and
 * LoadNavigation, so registrations must come first; a command with nothing registered gets no menu
 * item. The active MDI child's own menu actions are merged into the bar, and closing runs the
 * feedback and backup-on-exit commands once.
 */
#include "mainfrm.h"

#include "aboutfrm.h"
#include "widgets/commandroute.h"
#include "inifile.h"
#include "tipsfrm.h"

#include "admin/company.h"
#include "admin/companyinfofrm.h"
#include "admin/passwordfrm.h"
#include "admin/keyvalue.h"
#include "admin/loginfrm.h"
#include "admin/operator.h"
#include "admin/product.h"
#include "admin/project.h"
#include "admin/rights.h"
#include "data/apphome.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "data/temppath.h"
#include "ledger/account.h"
#include "ledger/coderight.h"
#include "screens/modulewindows.h"
#include "screens/signinnotice.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// WindowClass is what OpenNavigationWindow compares with a list item's FormClass to find that
// item's row; Create makes the window.
struct TNavRegistration {
    const QMetaObject *WindowClass = nullptr;
    TmainFrm::TWindowFactory Create;
};

struct TRegistry {
    QMap<TmainFrm::TNavWindow, TNavRegistration> Windows;
    QMap<TmainFrm::TCommand, TmainFrm::TCommandAction> Commands;
    QMap<TmainFrm::TFilledMenu, TmainFrm::TMenuFiller> Fillers;
    TzwListboxNavItem2::ShowHandler ShowAccount;
    TzwListboxNavItem2::CreateHandler CreateAccount;
};

TRegistry &registry()
{
    // The registry is a function-local static, so it is constructed at its first use by any
    // Register call.
    static TRegistry r;
    return r;
}

QString cfgFile() { return AppHome::File(QStringLiteral("cfg.ini")); }

// The desktop program for Notepad or Calculator: the command set in cfg.ini ([tools] notepad=
// or calculator=), else the first of the usual programs found on PATH.
QStringList desktopProgram(const QString &key, const QStringList &candidates)
{
    // ReadString trims the value; a missing or empty value falls through to the search below.
    // splitCommand keeps quoted arguments together, so "kate --new" gives "kate" and "--new".
    const QString configured = TIniFile::Shared(cfgFile()).ReadString(QStringLiteral("tools"), key, QString());
    if (!configured.isEmpty())
        return QProcess::splitCommand(configured);
    // The first candidate found on PATH wins, so the list order is the order of preference.
    for (const QString &name : candidates) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return {path};
    }
    return {};
}

void startProgram(const QStringList &command, const QString &what)
{
    if (command.isEmpty()) {
        InfoBox(QStringLiteral("没有找到%1程序.\r\n请安装一个%1,或在 cfg.ini 的 [tools] 段中指定它.").arg(what));
        return;
    }
    // The first element is the program and the rest are its arguments. A detached process keeps
    // running after this program ends.
    if (!QProcess::startDetached(command.first(), command.mid(1)))
        InfoBox(QStringLiteral("无法启动%1程序 \"%2\".").arg(what, command.first()));
}

QLabel *picture(const QString &resource, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(QPixmap(resource));
    return label;
}

} // namespace

// ---- registration ----------------------------------------------------------------------------

void TmainFrm::RegisterNavigationWindow(TNavWindow which, const QMetaObject *windowClass, TWindowFactory create)
{
    // A later registration for the same window replaces the earlier one; the same holds for
    // commands and fillers.
    registry().Windows[which] = {windowClass, std::move(create)};
}

void TmainFrm::RegisterCommand(TCommand which, TCommandAction action) { registry().Commands[which] = std::move(action); }

void TmainFrm::RegisterMenuFiller(TFilledMenu which, TMenuFiller filler) { registry().Fillers[which] = std::move(filler); }

void TmainFrm::RegisterAccountWindows(TzwListboxNavItem2::ShowHandler show, TzwListboxNavItem2::CreateHandler create)
{
    registry().ShowAccount = std::move(show);
    registry().CreateAccount = std::move(create);
}

bool TmainFrm::IsRegistered(TNavWindow which) { return registry().Windows.contains(which); }

bool TmainFrm::IsRegistered(TCommand which) { return registry().Commands.contains(which); }

void TmainFrm::ClearRegistrations()
{
    // Empties all registries, including the module windows. Menus and lists already built are left
    // as they are.
    registry() = TRegistry();
    ModuleWindows::Clear();
}

const QStringList &TmainFrm::DailyTips()
{
    static const QStringList tips = {
        QStringLiteral("在所有录入和编辑界面中,敲回车可将焦点移到下一个框内"),
        QStringLiteral("在所有录入和编辑界面中,“Ctrl+回车”相当于按“确定”按纽"),
        QStringLiteral("在所有模式窗体中,按ESC键相当于按“取消”按纽退出该窗体"),
        QStringLiteral("双击列表中的某记录可自动弹出相应的编辑界面或其详情界面"),
        QStringLiteral("所有打印都是可以自定义的，请点开“打印设计”来操作"),
        QStringLiteral("数据都可以选择特定列来导出到文本文件、Excel、网页和CSV文件格式"),
        QStringLiteral("在所有窗体上按F1键可打开相应的帮助"),
    };
    return tips;
}

QList<QPixmap> TmainFrm::ImageList32()
{
    QList<QPixmap> images;
    for (int i = 0; i < 4; ++i)
        images.append(QPixmap(QStringLiteral(":/images/nav%1.png").arg(i)));
    return images;
}

// ---- the window ------------------------------------------------------------------------------

TmainFrm::TmainFrm(QWidget *parent) : QMainWindow(parent), TaFrm(this)
{
    setObjectName(QStringLiteral("mainFrm"));
    setWindowIcon(QIcon(QStringLiteral(":/images/tavlo.png")));
    // buildPanels must come before the status texts because StatusPanel reads the panels it
    // creates. buildMenus sets the kept-item counts that LoadToolsMenu and LoadDocMenu rely on.
    setCaption();
    buildPanels();
    buildMenus();
    // Panel 0 shows the database location, 1 the operator's login, 2 the read-only mark, and 3 a
    // note when the login name could not be remembered.
    StatusPanel(0)->setText(Database().Location());
    if (Database().IsReadOnly())
        StatusPanel(2)->setText(QStringLiteral("只读"));
    LoadToolsMenu();
    LoadDocMenu();
    LoadNavigation();
    setWindowState(windowState() | Qt::WindowMaximized);
}

TmainFrm::~TmainFrm()
{
    // the list windows are freed after this object's members: their going must not call back
    disconnect(m_mdiArea, nullptr, this, nullptr);
}

void TmainFrm::setCaption() { setWindowTitle(QStringLiteral("%1 - %2").arg(AppTitle, AppEdition)); }

void TmainFrm::buildPanels()
{
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_titlePanel = new QWidget(central);
    m_titlePanel->setObjectName(QStringLiteral("TitlePanel"));
    m_titlePanel->setFixedHeight(40);
    m_titlePanel->setAutoFillBackground(true);
    QPalette white = m_titlePanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_titlePanel->setPalette(white);
    auto *titleRow = new QHBoxLayout(m_titlePanel);
    titleRow->setContentsMargins(4, 0, 0, 0);
    titleRow->addWidget(picture(QStringLiteral(":/images/title1.png"), m_titlePanel));
    titleRow->addStretch(1);
    titleRow->addWidget(picture(QStringLiteral(":/images/title2.png"), m_titlePanel));
    // The title strip stays hidden until the Window menu's title bar item shows it.
    m_titlePanel->hide();
    column->addWidget(m_titlePanel);

    auto *splitter = new QSplitter(Qt::Horizontal, central);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    m_navPanel = new QWidget(splitter);
    m_navPanel->setObjectName(QStringLiteral("NavPanel"));
    auto *navColumn = new QVBoxLayout(m_navPanel);
    navColumn->setContentsMargins(0, 0, 0, 0);
    navColumn->setSpacing(0);
    navColumn->addWidget(picture(QStringLiteral(":/images/logo1.png"), m_navPanel));
    navColumn->addWidget(picture(QStringLiteral(":/images/logo2.png"), m_navPanel));
    m_listBox = new TzwListboxNav(m_navPanel);
    m_listBox->setObjectName(QStringLiteral("ListBox1"));
    m_listBox->SetImages(ImageList32());
    navColumn->addWidget(m_listBox, 1);
    m_navPanel->setMinimumWidth(160);

    m_mdiArea = new QMdiArea(splitter);
    m_mdiArea->setObjectName(QStringLiteral("MdiArea1"));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_listBox->SetMdiArea(m_mdiArea);
    splitter->addWidget(m_navPanel);
    splitter->addWidget(m_mdiArea);
    splitter->setStretchFactor(1, 1);
    // The MDI area can never be collapsed by dragging the splitter.
    splitter->setCollapsible(1, false);
    splitter->setSizes({160, 800});
    column->addWidget(splitter, 1);
    setCentralWidget(central);

    // the active list window selects its entry in the navigation list
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        // sub is null when no child is active, for example after the last one closes; mergeMenus
        // then only removes what was merged.
        if (sub)
            m_listBox->SelectWindow(sub->widget());
        // A child that is not a TBasicFrm gets no menus merged.
        mergeMenus(sub ? qobject_cast<TBasicFrm *>(sub->widget()) : nullptr);
    });

    // panel 0 takes whatever panels 1 to 3 leave of the bar's width
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    for (const int width : {0, 120, 100, 100}) {
        auto *panel = new QLabel(bar);
        // The panels are named Panel0 to Panel3 by position, which is the index StatusPanel takes.
        panel->setObjectName(QStringLiteral("Panel%1").arg(m_panels.size()));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        if (width > 0)
            panel->setFixedWidth(width);
        else
            panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        bar->addWidget(panel, width > 0 ? 0 : 1);
        m_panels.append(panel);
    }
}

// Only the newly active window is asked for anything: the one shown before may be closing,
// and what it left in the bar is reached through guarded pointers (its actions take themselves
// out of the bar when they are freed).
void TmainFrm::mergeMenus(TBasicFrm *active)
{
    for (const QPointer<QAction> &a : std::as_const(m_mergedActions))
        if (a)
            menuBar()->removeAction(a);
    m_mergedActions.clear();
    disconnect(m_mergedChanged);
    if (!active)
        return;
    const QList<QAction *> top = menuBar()->actions();
    // Merged menus go right after the first top-level menu. With fewer than two top-level items
    // they are appended at the end. Inserting each one before the same action keeps them in their
    // own order.
    QAction *before = top.size() > 1 ? top.at(1) : nullptr;
    for (QAction *a : active->MenuActions()) {
        menuBar()->insertAction(before, a);
        m_mergedActions.append(a);
    }
    // When the active window changes its menus, the merge is redone. The connection made last time
    // was dropped above, so only one exists at a time.
    m_mergedChanged = connect(active, &TBasicFrm::menusChanged, this, [this, active] { mergeMenus(active); });
}

QAction *TmainFrm::addCommand(QMenu *menu, const QString &caption, std::function<void()> action)
{
    QAction *item = menu->addAction(caption);
    TCommandRoute::Connect(item, &QAction::triggered, this, std::move(action));
    return item;
}

void TmainFrm::runRegistered(TCommand which)
{
    const auto found = registry().Commands.constFind(which);
    // A command with nothing registered does nothing.
    if (found != registry().Commands.cend())
        (*found)(*this);
}

QAction *TmainFrm::addRegistered(QMenu *menu, TCommand which, const QString &caption, int right)
{
    // No item is added and nullptr is returned. buildMenus relies on this to leave out the
    // separator that follows Configure.
    if (!IsRegistered(which))
        return nullptr;
    return addCommand(menu, caption, [this, which, right] {
        // Rights::None means the command needs no right.
        if (right != Rights::None)
            CheckRight(right);
        runRegistered(which);
        // After the command, whatever it may have changed is reloaded. Sub-ledger settings rebuild
        // the definitions and the navigation list, which keeps or closes open sub-ledger windows.
        // Tools configuration and document management refill their menus.
        switch (which) {
        case TCommand::AccountSettings:
            LoadAccountDefs();
            LoadNavigation();
            break;
        case TCommand::ToolsConfig: LoadToolsMenu(); break;
        case TCommand::DocManager: LoadDocMenu(); break;
        default: break;
        }
    });
}

void TmainFrm::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu *file = bar->addMenu(QStringLiteral("文件(&F)"));
    // Company information is handled here rather than through the registry, and CompanyCommand
    // checks its right.
    addCommand(file, QStringLiteral("公司信息"), [this] { CompanyCommand(); });
    addRegistered(file, TCommand::Operators, QStringLiteral("操作员及权限"), Rights::Operators);
    addRegistered(file, TCommand::Departments, QStringLiteral("部门设置"), Rights::Options);
    addRegistered(file, TCommand::AccountSettings, QStringLiteral("子台账设置"), Rights::None);
    addRegistered(file, TCommand::Options, QStringLiteral("选项"), Rights::Options);
    addRegistered(file, TCommand::EquipmentImport, QStringLiteral("设备导入..."), Rights::EquipmentImport);
    file->addSeparator();
    addRegistered(file, TCommand::ClearData, QStringLiteral("初始化数据..."), Rights::ClearData);
    addRegistered(file, TCommand::Backup, QStringLiteral("自动备份与恢复"), Rights::Backup);
    file->addSeparator();
    addCommand(file, QStringLiteral("重新登陆"), [this] { SignIn(); });
    addCommand(file, QStringLiteral("更改我的登陆密码"), [this] { TPasswordFrm::ChangePassword(CurrentOperator(), this); });
    file->addSeparator();
    addCommand(file, QStringLiteral("退出系统"), [this] { close(); });

    m_toolsMenu = bar->addMenu(QStringLiteral("工具(&T)"));
    addCommand(m_toolsMenu, QStringLiteral("记事本"), [this] { NotepadCommand(); });
    addCommand(m_toolsMenu, QStringLiteral("计算器"), [this] { CalculatorCommand(); });
    m_toolsMenu->addSeparator();
    if (addRegistered(m_toolsMenu, TCommand::ToolsConfig, QStringLiteral("配置..."), Rights::None))
        m_toolsMenu->addSeparator();
    // Example: with ToolsConfig registered, the kept items are Notepad, Calculator, a separator,
    // Configure and a separator, which makes 5; without it they make 3. LoadToolsMenu removes
    // everything after these.
    m_toolsKept = int(m_toolsMenu->actions().size());

    if (IsRegistered(TCommand::DocManager)) {
        m_docMenu = bar->addMenu(QStringLiteral("文档(&D)"));
        addRegistered(m_docMenu, TCommand::DocManager, QStringLiteral("文档管理..."), Rights::DocumentMenu);
        m_docMenu->addSeparator();
        // The Documents menu exists only when DocManager is registered. Its 2 kept items are the
        // manager command and a separator.
        m_docKept = int(m_docMenu->actions().size());
    }

    if (!ModuleWindows::Registered().isEmpty()) {
        QMenu *modules = bar->addMenu(QStringLiteral("管理(&M)"));
        for (const ModuleWindows::TEntry &module : ModuleWindows::Registered()) {
            // A module with a window opens through its navigation list entry, found by caption.
            // Other modules run directly, after their right is checked.
            if (module.Create) {
                addCommand(modules, module.Caption, [this, caption = module.Caption] { OpenModuleWindow(caption); });
            } else {
                addCommand(modules, module.Caption, [this, right = module.Right, run = module.Run] {
                    if (right != Rights::None)
                        CheckRight(right);
                    run(this);
                });
            }
        }
    }

    m_windowMenu = bar->addMenu(QStringLiteral("窗口(&W)"));
    // The navigation item sets its own check when triggered. The title and status checks are set
    // when the menu opens, in refreshWindowMenu.
    m_titleItem = addCommand(m_windowMenu, QStringLiteral("标题栏"), [this] { m_titlePanel->setVisible(!m_titlePanel->isVisible()); });
    m_navItem = addCommand(m_windowMenu, QStringLiteral("导航栏"), [this] {
        m_navPanel->setVisible(!m_navPanel->isVisible());
        m_navItem->setChecked(m_navPanel->isVisible());
    });
    m_statusItem = addCommand(m_windowMenu, QStringLiteral("状态栏"), [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    for (QAction *item : {m_titleItem, m_navItem, m_statusItem})
        item->setCheckable(true);
    // Only the navigation item starts checked, matching the navigation panel, which is the one
    // shown at start.
    m_navItem->setChecked(true);
    m_windowMenu->addSeparator();
    addCommand(m_windowMenu, QStringLiteral("重叠"), [this] { m_mdiArea->cascadeSubWindows(); });
    addCommand(m_windowMenu, QStringLiteral("水平平铺"), [this] { TileCommand(Qt::Horizontal); });
    addCommand(m_windowMenu, QStringLiteral("垂直平铺"), [this] { TileCommand(Qt::Vertical); });
    m_windowMenu->addSeparator();
    addCommand(m_windowMenu, QStringLiteral("全部最小化"), [this] {
        for (QMdiSubWindow *sub : m_mdiArea->subWindowList())
            sub->showMinimized();
    });
    addCommand(m_windowMenu, QStringLiteral("全部最大化"), [this] {
        for (QMdiSubWindow *sub : m_mdiArea->subWindowList())
            sub->showMaximized();
    });
    addCommand(m_windowMenu, QStringLiteral("全部还原"), [this] {
        for (QMdiSubWindow *sub : m_mdiArea->subWindowList())
            sub->showNormal();
    });
    m_windowMenu->addSeparator();
    addCommand(m_windowMenu, QStringLiteral("全部关闭"), [this] {
        // Children are closed newest first, the reverse of the order they were created in.
        const QList<QMdiSubWindow *> subs = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
        for (auto it = subs.crbegin(); it != subs.crend(); ++it)
            (*it)->close();
    });
    m_windowMenu->addSeparator();
    // Each time the menu opens, refreshWindowMenu adds an item for every child after this last
    // separator and updates the items it added before.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TmainFrm::refreshWindowMenu);

    QMenu *help = bar->addMenu(QStringLiteral("帮助(&H)"));
    QAction *helpFile = addCommand(help, QStringLiteral("帮助文件"), [this] { ShowHelp(); });
    // Ctrl+F1 opens the help file from anywhere in the main window.
    helpFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    addCommand(help, QStringLiteral("每日一贴"), [this] { TipsCommand(); });
    addCommand(help, QStringLiteral("常见问题"), [this] { ShowHelp(QStringLiteral("faq")); });
    help->addSeparator();
    addCommand(help, QStringLiteral("自述文件"), [] { TProject::ShowReadme(); });
    addCommand(help, QStringLiteral("最新功能"), [] { TProject::ShowWhatsNew(); });
    help->addSeparator();
    addRegistered(help, TCommand::Feedback, QStringLiteral("在线反馈"), Rights::None);
    addCommand(help, QStringLiteral("浏览官方网站"), [] { TProject::OpenWebSite(); });
    addCommand(help, QStringLiteral("发送电子邮件给作者"), [] { TProject::SendMail(); });
    help->addSeparator();
    addCommand(help, QStringLiteral("关于..."), [this] { AboutCommand(); });
}

QAction *TmainFrm::MenuItem(const QString &caption) const
{
    // Text is matched exactly, "&" marker included, so the File menu is found as "文件(&F)". The
    // search covers the top-level items and one level below each menu, and returns the first match
    // in bar order, or nullptr when nothing matches.
    for (QAction *top : menuBar()->actions()) {
        if (top->text() == caption)
            return top;
        if (!top->menu())
            continue;
        for (QAction *item : top->menu()->actions())
            if (item->text() == caption)
                return item;
    }
    return nullptr;
}

void TmainFrm::refreshWindowMenu()
{
    // Children come in stacking order, so the menu order follows the order in which children first
    // appear when the menu is opened.
    const QList<QMdiSubWindow *> subs = m_mdiArea->subWindowList(QMdiArea::StackingOrder);
    // from the bottom of the stack to the top, as the children were opened
    for (QMdiSubWindow *sub : subs) {
        // the item belongs to the child window, so it disappears with it
        auto *item = sub->findChild<QAction *>(QStringLiteral("WindowMenuItem"), Qt::FindDirectChildrenOnly);
        // Each child's item is created once and only updated afterward; items for new children are
        // added at the end of the menu.
        if (!item) {
            item = new QAction(sub);
            item->setObjectName(QStringLiteral("WindowMenuItem"));
            item->setCheckable(true);
            TCommandRoute::Connect(item, &QAction::triggered, this, [this, sub] {
                // A minimized child is restored before it is activated.
                if (sub->isMinimized())
                    sub->showNormal();
                m_mdiArea->setActiveSubWindow(sub);
            });
            m_windowMenu->addAction(item);
        }
        item->setText(sub->windowTitle());
        // Only the current child's item is checked.
        item->setChecked(sub == m_mdiArea->currentSubWindow());
    }
    // The title and status checks are set from the actual visibility each time the menu opens.
    m_titleItem->setChecked(m_titlePanel->isVisible());
    m_statusItem->setChecked(statusBar()->isVisible());
}

void TmainFrm::TileCommand(Qt::Orientation orientation)
{
    // Minimized children are left out and stay minimized; the rest are placed in the order they
    // were created.
    QList<QMdiSubWindow *> shown;
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (!sub->isMinimized())
            shown.append(sub);
    if (shown.isEmpty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    const int n = int(shown.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = shown.at(i);
        // showNormal comes first so that a maximized child takes the new geometry.
        sub->showNormal();
        // horizontal tiling stacks full-width windows one above the other
        if (orientation == Qt::Horizontal) {
            // Example: height 100 with 3 windows gives tops 0, 33, 66 and bottoms 33, 66, 100,
            // that is heights 33, 33 and 34. The last edge meets the bottom with no gap.
            const int top = area.height() * i / n, bottom = area.height() * (i + 1) / n;
            sub->setGeometry(0, top, area.width(), bottom - top);
        } else {
            const int left = area.width() * i / n, right = area.width() * (i + 1) / n;
            sub->setGeometry(left, 0, right - left, area.height());
        }
    }
}

// ---- navigation and menus --------------------------------------------------------------------

void TmainFrm::LoadNavigation()
{
    // sub-ledger windows stay with the entries of their sub-ledgers; those of dropped ones close
    QMap<int, QPointer<QWidget>> accountWindows;
    // Only sub-ledger items with an open window are kept, keyed by the sub-ledger's id, before the
    // list is emptied.
    for (int row = 0; row < m_listBox->count(); ++row)
        if (auto *item = dynamic_cast<TzwListboxNavItem2 *>(m_listBox->Item(row)); item && item->Window)
            accountWindows.insert(item->Account.Id, item->Window);
    m_listBox->ClearItems();
    const TRegistry &r = registry();
    auto addWindow = [this, &r](TNavWindow which, const QString &caption, int imageIndex) {
        const auto found = r.Windows.constFind(which);
        if (found != r.Windows.cend())
            m_listBox->AddFormItem(caption, imageIndex, found->WindowClass, found->Create);
    };
    // Items are rebuilt in a fixed order: equipment, then the sub-ledgers, repairs, moves and the
    // modules. Any of these is left out when it is not registered.
    addWindow(TNavWindow::Equipment, QStringLiteral("设备台账"), 1);
    // Sub-ledger items are added only when a create handler is registered.
    if (r.CreateAccount)
        for (const RAccountX &account : AccountDefs()) {
            TzwListboxNavItem2 *item = m_listBox->AddAccountItem(account.AcountName, 0, account, r.ShowAccount, r.CreateAccount);
            // take removes the window from the map, so what is left afterward belongs to
            // sub-ledgers that are no longer defined.
            item->Window = accountWindows.take(account.Id);
            // an open window is captioned with its sub-ledger's name, also after a rename
            if (item->Window)
                item->Window->setWindowTitle(account.AcountName);
        }
    for (const QPointer<QWidget> &window : std::as_const(accountWindows))
        if (window) {
            // The MDI frame is closed when the window sits in one, so the frame goes too;
            // otherwise the window itself is closed.
            auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
            (sub ? static_cast<QWidget *>(sub) : window.data())->close();
        }
    addWindow(TNavWindow::Repairs, QStringLiteral("维修台账"), 2);
    addWindow(TNavWindow::Moves, QStringLiteral("调拨台账"), 3);
    // Module items come last. Their creation is wrapped so that the right is checked each time one
    // is opened.
    for (const ModuleWindows::TEntry &module : ModuleWindows::Registered())
        if (module.Create)
            m_listBox->AddFormItem(module.Caption, module.ImageIndex, module.WindowClass, [right = module.Right, create = module.Create] {
                if (right != Rights::None)
                    CheckRight(right);
                return create();
            });
}

void TmainFrm::OpenModuleWindow(const QString &caption)
{
    for (int row = 0; row < m_listBox->count(); ++row) {
        // Only rows that open a form class match. When no row matches, nothing happens.
        if (m_listBox->item(row)->text() == caption && m_listBox->Item(row)->FormClass) {
            m_listBox->setCurrentRow(row);
            m_listBox->OpenSelected();
            return;
        }
    }
}

void TmainFrm::OpenNavigationWindow(TNavWindow which)
{
    const auto found = registry().Windows.constFind(which);
    if (found == registry().Windows.cend())
        return;
    for (int row = 0; row < m_listBox->count(); ++row) {
        const TzwListboxNavItem *item = m_listBox->Item(row);
        // The first row whose FormClass equals the registered class is opened; nothing happens
        // when no row has it.
        if (item && item->FormClass == found->WindowClass) {
            m_listBox->setCurrentRow(row);
            m_listBox->OpenSelected();
            return;
        }
    }
}

void TmainFrm::LoadToolsMenu()
{
    const QList<QAction *> items = m_toolsMenu->actions();
    // Items are removed from the end down to the kept count, so the fixed items stay. Only actions
    // the menu owns are deleted; actions owned by anything else are just removed.
    for (qsizetype i = items.size() - 1; i >= m_toolsKept; --i) {
        m_toolsMenu->removeAction(items.at(i));
        if (items.at(i)->parent() == m_toolsMenu)
            delete items.at(i);
    }
    const auto filler = registry().Fillers.constFind(TFilledMenu::Tools);
    if (filler != registry().Fillers.cend())
        (*filler)(m_toolsMenu, *this);
}

void TmainFrm::LoadDocMenu()
{
    // m_docMenu is set only when buildMenus creates the Documents menu.
    if (!m_docMenu)
        return;
    const QList<QAction *> items = m_docMenu->actions();
    for (qsizetype i = items.size() - 1; i >= m_docKept; --i) {
        m_docMenu->removeAction(items.at(i));
        if (items.at(i)->parent() == m_docMenu)
            delete items.at(i);
    }
    const auto filler = registry().Fillers.constFind(TFilledMenu::Documents);
    if (filler != registry().Fillers.cend())
        (*filler)(m_docMenu, *this);
}

// ---- commands --------------------------------------------------------------------------------

bool TmainFrm::SignIn()
{
    // The last login name is offered. It is empty when the key is missing or cfg.ini has a
    // problem, since such a file reads as empty.
    const QString lastLogin = TIniFile::Shared(cfgFile()).ReadString(QStringLiteral("Login"), QStringLiteral("LastLoginId"), QString());
    const bool ok = TLoginFrm::SignIn(this, lastLogin, [this](const QString &loginId) {
        // remembering the name is a convenience: the operator signs in all the same, and the
        // status bar says once why the name will not be offered next time
        try {
            TIniFile::Shared(cfgFile()).WriteString(QStringLiteral("Login"), QStringLiteral("LastLoginId"), loginId);
        } catch (const Exception &e) {
            // The note is set only the first time, so the tooltip keeps the first reason given.
            if (StatusPanel(3)->text().isEmpty()) {
                StatusPanel(3)->setText(QStringLiteral("登陆名未记住"));
                StatusPanel(3)->setToolTip(e.message());
            }
        }
    });
    if (ok) {
        // Panel 1 shows the operator who signed in.
        StatusPanel(1)->setText(CurrentOperator().LoginId());
        // a failed load is shown and the sign-in goes on with the defaults
        TCommandRoute::RunCommand([] { TCodeRightSet::LoadCodeRights(CurrentOperator().LoginId()); });
        TSignInNotice::Instance().Notify();
    }
    return ok;
}

void TmainFrm::CompanyCommand()
{
    // The right is checked before the dialog opens.
    CheckRight(Rights::Company);
    TCompanyInfoFrm::Edit(Company(), false, this);
}

void TmainFrm::TipsCommand()
{
    TTipsFrm tips(this);
    tips.SetTips(DailyTips());
    // The dialog opens on a random tip from the list.
    tips.ShowRandomTip();
    tips.exec();
}

void TmainFrm::AboutCommand()
{
    TaboutFrm about(this);
    about.exec();
}

void TmainFrm::NotepadCommand()
{
    QStringList command = desktopProgram(QStringLiteral("notepad"),
                                         {QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"), QStringLiteral("mousepad"),
                                          QStringLiteral("kwrite"), QStringLiteral("kate"), QStringLiteral("pluma"),
                                          QStringLiteral("xed"), QStringLiteral("featherpad"), QStringLiteral("leafpad")});
    // With no editor found, the fallback is xdg-open on an empty text file in the temporary
    // folder. An existing file of that name is opened as it is.
    if (command.isEmpty()) {
        // the desktop's default program for text files, on a new empty file
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (!opener.isEmpty()) {
            const QString file = TempPath() + QStringLiteral("新建文本文档.txt");
            QFile empty(file);
            if (!empty.exists() && empty.open(QIODevice::WriteOnly))
                empty.close();
            // When xdg-open is missing as well, the command stays empty and startProgram reports
            // that no editor was found.
            command = QStringList{opener, file};
        }
    }
    startProgram(command, QStringLiteral("文本编辑器"));
}

void TmainFrm::CalculatorCommand()
{
    startProgram(desktopProgram(QStringLiteral("calculator"),
                                {QStringLiteral("gnome-calculator"), QStringLiteral("galculator"), QStringLiteral("kcalc"),
                                 QStringLiteral("mate-calc"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")}),
                 QStringLiteral("计算器"));
}

// ---- showing and closing ---------------------------------------------------------------------

void TmainFrm::showEvent(QShowEvent *event)
{
    // The application name and the window title are set each time the window is shown.
    QApplication::setApplicationName(AppTitle);
    setCaption();
    QMainWindow::showEvent(event);
}

void TmainFrm::closeEvent(QCloseEvent *event)
{
    // The close is always accepted; these steps cannot refuse it.
    event->accept();
    // a second close (the program's end closing what is left) must not run the steps again
    if (m_closeStepsRun)
        return;
    m_closeStepsRun = true;
    // The window is hidden first, so it is gone from the screen while the closing steps run.
    hide();
    // The feedback prompt reads a stored setting, so it runs only with a connected database. The
    // backup-on-exit command runs either way.
    if (Database().Connected())
        TCommandRoute::RunCommand([this] {
            if (KeyValue().GetBool(KeyValueKey::FeedbackPrompt))
                runRegistered(TCommand::Feedback);
        });
    TCommandRoute::RunCommand([this] { runRegistered(TCommand::BackupOnExit); });
    // The database is marked disconnected only after both steps, and then closed is emitted.
    Database().SetConnected(false);
    Q_EMIT closed();
}
