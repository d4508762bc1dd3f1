// engines: sqlite postgres
#include "dialogdriver.h"
#include "admin/keyvalue.h"
#include "admin/operator.h"
#include "admin/product.h"
#include "app/aboutfrm.h"
#include "app/appwindows.h"
#include "app/inifile.h"
#include "app/mainfrm.h"
#include "app/tipsfrm.h"
#include "screens/modulewindows.h"
#include "data/apphome.h"
#include "ledger/account.h"
#include "messagerecorder.h"
#include "databasetest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

namespace {

class EquipListFrm : public TBasicFrm {
    Q_OBJECT
public:
    EquipListFrm() { setWindowTitle(QStringLiteral("主台账")); }
};
class RepairListFrm : public TBasicFrm {
    Q_OBJECT
public:
    RepairListFrm() { setWindowTitle(QStringLiteral("维修台账")); }
};
class MoveListFrm : public TBasicFrm {
    Q_OBJECT
public:
    MoveListFrm() { setWindowTitle(QStringLiteral("调拨台账")); }
};
class AccountListFrm : public TBasicFrm {
    Q_OBJECT
public:
    explicit AccountListFrm(const QString &name) { setWindowTitle(name); }
};

// Collects the texts of a menu's actions in menu order and skips separators, so the expected lists
// in the tests never contain separator entries.
QStringList captions(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        if (!a->isSeparator())
            out.append(a->text());
    return out;
}

// Looks up a top-level item by caption through MenuItem and returns the submenu attached to it, or
// null when MenuItem finds no action.
QMenu *menuOf(TmainFrm &main, const QString &caption)
{
    QAction *top = main.MenuItem(caption);
    return top ? top->menu() : nullptr;
}

// Reads the captions of the navigation list row by row, so comparisons check both the entries and
// their order.
QStringList navCaptions(const TzwListboxNav *list)
{
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
        out.append(list->item(row)->text());
    return out;
}

// Sends a real left click to the centre of the row's rectangle in the viewport, so the list's own
// mouse handling opens the window rather than a direct method call.
void click(TzwListboxNav *list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

} // namespace

// Test fixture for the main frame on a freshly recreated database; the counters below record which
// factories and callbacks the frame calls, so the tests can tell a new window from a reused one.
class TestMainFrm : public DatabaseTest {
    Q_OBJECT

private:
    // Temporary directory used as the application home for the whole run; cfg.ini is read and
    // written under it by the sign-in and desktop-tool tests.
    QTemporaryDir m_dir;
    // Incremented by each navigation-window factory; an unchanged count after a click shows that
    // an existing window was brought forward instead of being built.
    int m_created = 0;
    // Account ids passed to the sub-ledger factory, one per window built, so a repeated id means a
    // window was made again.
    QList<int> m_accountsCreated;
    // Account ids passed to the show callback, which runs when an existing sub-ledger window is
    // reused.
    QList<int> m_accountsShown;

    // Registers factories for the three fixed navigation windows and the sub-ledger windows; init
    // clears all registrations, so each test that needs them calls this before it builds TmainFrm.
    void registerWindows()
    {
        TmainFrm::RegisterNavigationWindow(TmainFrm::TNavWindow::Equipment, &EquipListFrm::staticMetaObject, [this] {
            ++m_created;
            return new EquipListFrm;
        });
        TmainFrm::RegisterNavigationWindow(TmainFrm::TNavWindow::Repairs, &RepairListFrm::staticMetaObject, [this] {
            ++m_created;
            return new RepairListFrm;
        });
        TmainFrm::RegisterNavigationWindow(TmainFrm::TNavWindow::Moves, &MoveListFrm::staticMetaObject, [this] {
            ++m_created;
            return new MoveListFrm;
        });
        TmainFrm::RegisterAccountWindows(
            [this](QWidget *window, const RAccount &account) {
                m_accountsShown.append(account.Id);
                auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
                sub->mdiArea()->setActiveSubWindow(sub);
            },
            [this](const RAccount &account) -> QWidget * {
                m_accountsCreated.append(account.Id);
                return new AccountListFrm(account.AcountName);
            });
    }

private slots:
    // Points AppHome at the temporary directory, which lives as long as the test object, then runs
    // the shared database setup.
    void initTestCase()
    {
        AppHome::SetDir(m_dir.path());
        DatabaseTest::initTestCase();
    }
    // Runs before every test: clears static registrations so that one test's commands and windows
    // do not leak into the next, recreates the schema, reloads account definitions from it, signs
    // in as "sa" and resets the counters.
    void init()
    {
        DatabaseTest::init();
        TmainFrm::ClearRegistrations();
        m_db->Recreate();
        LoadAccountDefs();
        CurrentOperator().Load(QStringLiteral("sa"));
        m_created = 0;
        m_accountsCreated.clear();
        m_accountsShown.clear();
    }

    // Checks the frame's defaults on construction and how the status bar shares out its width.
    void frame()
    {
        TmainFrm main;
        QCOMPARE(main.objectName(), QStringLiteral("mainFrm"));
        QCOMPARE(main.windowTitle(), QStringLiteral("Tavlo设备管理系统 - 通用版 2.2"));
        QVERIFY(main.windowState().testFlag(Qt::WindowMaximized));
        QVERIFY(main.TitlePanel()->isHidden());
        QVERIFY(!main.NavPanel()->isHidden());
        // the embedded engine's file, or the server's host, port and database
        QCOMPARE(main.StatusPanel(0)->text(), Database().Location());
        // On PostgreSQL the location has the form host:port/database on the loopback address; on
        // the embedded engine it equals the data source.
        if (TestDatabase::IsPostgres())
            QVERIFY(QRegularExpression(QStringLiteral("^127\\.0\\.0\\.1:\\d+/\\w+$")).match(main.StatusPanel(0)->text()).hasMatch());
        else
            QCOMPARE(main.StatusPanel(0)->text(), Database().DataSource());
        QVERIFY(!Database().DataSource().isEmpty());
        for (int i = 1; i < 4; ++i)
            QVERIFY(main.StatusPanel(i)->text().isEmpty());

        // panel 0 takes the bar's width that panels 1 to 3 leave
        main.setWindowState(Qt::WindowNoState);
        // The window is un-maximized and resized from 900 to 1100 pixels wide, so the whole
        // 200-pixel gain must go to panel 0 while panels 1 to 3 keep their widths.
        main.resize(900, 600);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const int others = main.StatusPanel(1)->width() + main.StatusPanel(2)->width() + main.StatusPanel(3)->width();
        const int before = main.StatusPanel(0)->width();
        QVERIFY(before > others);
        main.resize(1100, 600);
        // QTRY_COMPARE waits, because the layout reacts to the resize through events rather than
        // at once.
        QTRY_COMPARE(main.StatusPanel(0)->width(), before + 200);
        QCOMPARE(main.StatusPanel(1)->width() + main.StatusPanel(2)->width() + main.StatusPanel(3)->width(), others);
    }

    // Without registrations the menus hold only the frame's own items; with all ten commands
    // registered each item appears at a fixed place among them and the bar gains "文档(&D)".
    void menus_data()
    {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("tools");
        QTest::addColumn<QStringList>("help");
        QTest::addColumn<QStringList>("bar");
        QTest::newRow("own commands only")
            << false << QStringList{"公司信息", "重新登陆", "更改我的登陆密码", "退出系统"} << QStringList{"记事本", "计算器"}
            << QStringList{"帮助文件", "每日一贴", "常见问题", "自述文件", "最新功能", "浏览官方网站", "发送电子邮件给作者", "关于..."}
            << QStringList{"文件(&F)", "工具(&T)", "窗口(&W)", "帮助(&H)"};
        QTest::newRow("every window registered")
            << true
            << QStringList{"公司信息", "操作员及权限", "部门设置", "子台账设置", "选项", "设备导入...", "初始化数据...", "自动备份与恢复", "重新登陆",
                           "更改我的登陆密码", "退出系统"}
            << QStringList{"记事本", "计算器", "配置..."}
            << QStringList{"帮助文件", "每日一贴", "常见问题", "自述文件", "最新功能", "在线反馈", "浏览官方网站", "发送电子邮件给作者", "关于..."}
            << QStringList{"文件(&F)", "工具(&T)", "文档(&D)", "窗口(&W)", "帮助(&H)"};
    }
    // A command appears once its window is registered, in its place among the others.
    void menus()
    {
        // The handlers are empty, since only the fact of registration decides which items the
        // menus show.
        QFETCH(bool, registered);
        if (registered)
            for (auto c : {TmainFrm::TCommand::Operators, TmainFrm::TCommand::Departments, TmainFrm::TCommand::AccountSettings,
                           TmainFrm::TCommand::Options, TmainFrm::TCommand::EquipmentImport, TmainFrm::TCommand::ClearData, TmainFrm::TCommand::Backup,
                           TmainFrm::TCommand::ToolsConfig, TmainFrm::TCommand::DocManager, TmainFrm::TCommand::Feedback})
                TmainFrm::RegisterCommand(c, [](TmainFrm &) {});
        TmainFrm main;
        QStringList bar;
        for (const QAction *a : main.menuBar()->actions())
            bar.append(a->text());
        QTEST(bar, "bar");
        QTEST(captions(menuOf(main, QStringLiteral("文件(&F)"))), "file");
        QTEST(captions(menuOf(main, QStringLiteral("工具(&T)"))), "tools");
        QTEST(captions(menuOf(main, QStringLiteral("帮助(&H)"))), "help");
        QCOMPARE(captions(menuOf(main, QStringLiteral("窗口(&W)"))),
                 (QStringList{"标题栏", "导航栏", "状态栏", "重叠", "水平平铺", "垂直平铺", "全部最小化", "全部最大化", "全部还原", "全部关闭"}));
        // The help-file item carries Ctrl+F1 as its shortcut.
        QCOMPARE(main.MenuItem(QStringLiteral("帮助文件"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F1));
    }

    // "sa" passes the guard and the handler runs once with no message; "clerk" gets exactly the
    // rights message, including its leading CRLF and trailing tab, and the handler never runs.
    void rights_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<int>("runs");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("sa") << "sa" << 1 << QStringList();
        QTest::newRow("without 107") << "clerk" << 0
                                     << QStringList{"\r\n对不起,您没有该功能的操作权限,请与管理员联系(107).\t"};
    }
    // A command guarded by a right stops with the rights message before its window opens.
    void rights()
    {
        QFETCH(QString, login);
        // The clerk's rights field holds only ",10000,", which the guard of the "选项" command does
        // not accept.
        TOperatorSet().Insert(QStringLiteral("clerk"), QString(), QString(), QString(), QString(), QStringLiteral(",10000,"));
        CurrentOperator().Load(login);
        int runs = 0;
        // The counter shows whether the guard let the trigger reach the registered handler.
        TmainFrm::RegisterCommand(TmainFrm::TCommand::Options, [&runs](TmainFrm &) { ++runs; });
        TmainFrm main;
        MessageRecorder messages;
        main.MenuItem(QStringLiteral("选项"))->trigger();
        QTEST(runs, "runs");
        QTEST(messages.texts(), "messages");
    }

    // A module's window is a navigation entry after the ledger's own and an item of the
    // "管理(&M)" menu; both check the module's right before the window is made.
    void moduleWindowsAndCommands()
    {
        // The same restricted clerk as in rights is used, to show that module items are refused as
        // well.
        TOperatorSet().Insert(QStringLiteral("clerk"), QString(), QString(), QString(), QString(), QStringLiteral(",10000,"));
        registerWindows();
        int runs = 0;
        ModuleWindows::RegisterWindow(QStringLiteral("统计"), 1, 109, &RepairListFrm::staticMetaObject, [this] {
            ++m_created;
            return new RepairListFrm;
        });
        ModuleWindows::RegisterCommand(QStringLiteral("计提折旧"), 123, [&runs](QWidget *) { ++runs; });
        CurrentOperator().Load(QStringLiteral("clerk"));
        TmainFrm main;
        QCOMPARE(navCaptions(main.ListBox1()).last(), QStringLiteral("统计"));
        QCOMPARE(captions(menuOf(main, QStringLiteral("管理(&M)"))), (QStringList{"统计", "计提折旧"}));
        MessageRecorder messages;
        // Reset after construction, so that the count covers only the triggers below.
        m_created = 0;
        main.MenuItem(QStringLiteral("统计"))->trigger();
        main.MenuItem(QStringLiteral("计提折旧"))->trigger();
        // For the clerk neither the window factory nor the command ran, and each of the two
        // refusals produced one message.
        QCOMPARE(m_created, 0);
        QCOMPARE(runs, 0);
        QCOMPARE(messages.texts().size(), 2);
        // The operator is switched on the live frame, so the right is checked when the item is
        // triggered, not when the menu was built.
        CurrentOperator().Load(QStringLiteral("sa"));
        main.MenuItem(QStringLiteral("统计"))->trigger();
        main.MenuItem(QStringLiteral("计提折旧"))->trigger();
        QCOMPARE(m_created, 1);
        QCOMPARE(runs, 1);
        // Once the sa operator is loaded, the module window is created once and becomes the active
        // subwindow.
        QVERIFY(qobject_cast<RepairListFrm *>(main.MdiArea()->activeSubWindow()->widget()));
    }

    // The windows of the other layers open from their menu items.
    void registeredWindows()
    {
        // Registers the real dialogs of the other layers, not the fixture's own windows, so the
        // menu items open them.
        RegisterWindows();
        TmainFrm main;
        QStringList opened;
        // Each dialog is rejected as soon as it appears so that its modal run returns; its object
        // name shows which dialog opened.
        const auto record = [&opened](QDialog *dlg) {
            opened.append(dlg->objectName());
            dlg->reject();
        };
        // One handler is given for each dialog expected, in the order the items are triggered
        // below.
        DialogDriver driver({record, record});
        main.MenuItem(QStringLiteral("操作员及权限"))->trigger();
        main.MenuItem(QStringLiteral("初始化数据..."))->trigger();
        QCOMPARE(opened, (QStringList{"OperatorsFrm", "ClearDataFrm"}));
    }

    // Rebuilt after their configuration windows: the sub-ledgers of the navigation list and
    // the tool links at the end of the tools menu.
    void reloadsAfterSettings()
    {
        // Both handlers capture links by reference: the filler lists whatever links holds when the
        // tools menu is rebuilt, and the configuration command adds a link before that happens.
        registerWindows();
        QStringList links{QStringLiteral("画图")};
        TmainFrm::RegisterMenuFiller(TmainFrm::TFilledMenu::Tools, [&links](QMenu *menu, TmainFrm &) {
            for (const QString &title : std::as_const(links))
                menu->addAction(title);
        });
        TmainFrm::RegisterCommand(TmainFrm::TCommand::ToolsConfig, [&links](TmainFrm &) { links.append(QStringLiteral("浏览器")); });
        TmainFrm::RegisterCommand(TmainFrm::TCommand::AccountSettings, [](TmainFrm &) {
            // Inserts sub-ledger 1 straight into the table; the frame must then reload the account
            // definitions and the navigation list, as the checks below show.
            Database().Execute(QStringLiteral("insert into accounts(Id, AcountName, AcountNotes) values (1, '备件', '')"));
        });
        TmainFrm main;
        QCOMPARE(captions(menuOf(main, QStringLiteral("工具(&T)"))), (QStringList{"记事本", "计算器", "配置...", "画图"}));
        main.MenuItem(QStringLiteral("配置..."))->trigger();
        // The tools menu is rebuilt after "配置..." runs, so the link added by the command appears
        // at its end.
        QCOMPARE(captions(menuOf(main, QStringLiteral("工具(&T)"))), (QStringList{"记事本", "计算器", "配置...", "画图", "浏览器"}));

        QCOMPARE(navCaptions(main.ListBox1()), (QStringList{"设备台账", "维修台账", "调拨台账"}));
        main.MenuItem(QStringLiteral("子台账设置"))->trigger();
        // The new sub-ledger entry sits after the equipment entry and before the repairs entry,
        // and AccountDefs now holds that one account.
        QCOMPARE(navCaptions(main.ListBox1()), (QStringList{"设备台账", "备件", "维修台账", "调拨台账"}));
        QCOMPARE(AccountDefs().size(), 1);
    }

    void navigation()
    {
        // The account is inserted and the definitions reloaded before the frame is built, so the
        // navigation list already has its entry.
        Database().Execute(QStringLiteral("insert into accounts(Id, AcountName, AcountNotes) values (4, '仪表', '')"));
        LoadAccountDefs();
        registerWindows();
        TmainFrm main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        TzwListboxNav *list = main.ListBox1();
        // Entries follow the order equipment, then sub-ledgers, then repairs, then moves; the
        // captions differ from the window titles, so they do not come from the windows.
        QCOMPARE(navCaptions(list), (QStringList{"设备台账", "仪表", "维修台账", "调拨台账"}));
        QCOMPARE(list->visualItemRect(list->item(0)).height(), 32);
        QMdiArea *mdi = main.MdiArea();

        // one equipment window, brought forward by the second click
        click(list, 0);
        // Clicking the equipment entry and then the repairs entry builds two subwindows, and the
        // repairs window becomes active.
        click(list, 2);
        QCOMPARE(mdi->subWindowList().size(), 2);
        QVERIFY(qobject_cast<RepairListFrm *>(mdi->activeSubWindow()->widget()));
        // A second click on the equipment entry reuses its window: the factory count stays at 2,
        // and the window comes forward maximized.
        click(list, 0);
        QCOMPARE(m_created, 2);
        QCOMPARE(mdi->subWindowList().size(), 2);
        QVERIFY(qobject_cast<EquipListFrm *>(mdi->activeSubWindow()->widget()));
        QVERIFY(mdi->activeSubWindow()->isMaximized());

        // the sub-ledger entry remembers its window until the window closes
        click(list, 1);
        // The first click on the sub-ledger entry builds its window through the factory, using the
        // account id 4.
        QCOMPARE(m_accountsCreated, QList<int>{4});
        click(list, 0);
        // Coming back to the entry after another window was activated goes through the show
        // callback, not the factory.
        click(list, 1);
        QCOMPARE(m_accountsShown, QList<int>{4});
        // QPointer is cleared when the widget is deleted, which QTRY_VERIFY waits for because
        // deletion happens after the close returns.
        QPointer<QWidget> ledger = mdi->activeSubWindow()->widget();
        QVERIFY(qobject_cast<AccountListFrm *>(ledger.data()));
        mdi->activeSubWindow()->close();
        QTRY_VERIFY(!ledger);
        QCOMPARE(mdi->subWindowList().size(), 2);
        // Once the window is gone, the entry builds a new one: id 4 is recorded twice and three
        // subwindows exist.
        click(list, 1);
        QCOMPARE(m_accountsCreated, (QList<int>{4, 4}));
        QCOMPARE(mdi->subWindowList().size(), 3);

        // activating a window selects its entry
        for (QMdiSubWindow *sub : mdi->subWindowList())
            if (qobject_cast<RepairListFrm *>(sub->widget()))
                mdi->setActiveSubWindow(sub);
        // Activating the repairs window from the MDI area moves the list's selection to its row 2.
        QCOMPARE(list->currentRow(), 2);
        // Opening a window through OpenNavigationWindow also selects its entry, here row 3 for
        // moves.
        main.OpenNavigationWindow(TmainFrm::TNavWindow::Moves);
        QCOMPARE(list->currentRow(), 3);
    }

    // A rebuilt navigation keeps an open sub-ledger window with its entry and gives it the
    // sub-ledger's new name.
    void subLedgerWindowFollowsRename()
    {
        Database().Execute(QStringLiteral("insert into accounts(Id, AcountName, AcountNotes) values (4, '仪表', '')"));
        LoadAccountDefs();
        registerWindows();
        TmainFrm main;
        // Opens the sub-ledger window through row 1, which holds the only sub-ledger entry.
        click(main.ListBox1(), 1);
        QMdiSubWindow *sub = main.MdiArea()->activeSubWindow();
        QVERIFY(sub);
        QCOMPARE(sub->windowTitle(), QStringLiteral("仪表"));

        // The rename reaches the frame only after the definitions are reloaded and the navigation
        // list is rebuilt.
        Database().Execute(QStringLiteral("update accounts set AcountName='计量仪表' where Id=4"));
        LoadAccountDefs();
        main.LoadNavigation();
        QCOMPARE(navCaptions(main.ListBox1()).at(1), QStringLiteral("计量仪表"));
        // Both the widget and the subwindow around it take the new name, while the AccountListFrm
        // constructor sets the title only once.
        QCOMPARE(sub->widget()->windowTitle(), QStringLiteral("计量仪表"));
        QCOMPARE(sub->windowTitle(), QStringLiteral("计量仪表"));
        // The rebuilt entry still holds the same window, so clicking it calls no factory and keeps
        // a single subwindow.
        click(main.ListBox1(), 1);
        QCOMPARE(m_accountsCreated, QList<int>{4});
        QCOMPARE(main.MdiArea()->subWindowList().size(), 1);
    }

    // The window menu lists every child, ticks the active one and follows their captions.
    void windowMenu()
    {
        registerWindows();
        TmainFrm main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QMdiArea *mdi = main.MdiArea();
        main.OpenNavigationWindow(TmainFrm::TNavWindow::Equipment);
        main.OpenNavigationWindow(TmainFrm::TNavWindow::Repairs);
        QMenu *menu = menuOf(main, QStringLiteral("窗口(&W)"));
        // Collects only the items named "WindowMenuItem", one per child window, and appends "*" to
        // the checked one.
        auto children = [menu] {
            QStringList out;
            const QList<QAction *> items = menu->actions();
            for (QAction *a : items)
                if (a->objectName() == QLatin1String("WindowMenuItem"))
                    out.append(a->text() + (a->isChecked() ? QStringLiteral("*") : QString()));
            return out;
        };
        // The child list is rebuilt on aboutToShow, so the signal is emitted by hand before each
        // read.
        Q_EMIT menu->aboutToShow();
        // The two children appear in the order they were opened, and the later, active one is
        // ticked.
        QCOMPARE(children(), (QStringList{"主台账", "维修台账*"}));

        // picking the equipment window's item brings it forward and selects its entry
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("主台账"))
                a->trigger();
        QVERIFY(qobject_cast<EquipListFrm *>(mdi->activeSubWindow()->widget()));
        QCOMPARE(main.ListBox1()->currentRow(), 0);
        // Renaming the child's widget changes its entry the next time the menu is shown.
        mdi->activeSubWindow()->widget()->setWindowTitle(QStringLiteral("主台账 - 查找"));
        Q_EMIT menu->aboutToShow();
        QCOMPARE(children(), (QStringList{"主台账 - 查找*", "维修台账"}));

        // After the close, the entry disappears once the subwindow is deleted, and the remaining
        // window becomes the ticked one.
        QPointer<QMdiSubWindow> closing = mdi->activeSubWindow();
        closing->close();
        QTRY_VERIFY(!closing);
        Q_EMIT menu->aboutToShow();
        QCOMPARE(children(), (QStringList{"维修台账*"}));

        // the panels and their ticks
        main.MenuItem(QStringLiteral("标题栏"))->trigger();
        QVERIFY(main.TitlePanel()->isVisible());
        main.MenuItem(QStringLiteral("导航栏"))->trigger();
        QVERIFY(!main.NavPanel()->isVisible());
        // The navigation tick clears at once on trigger, while the title and status ticks are
        // checked here only after aboutToShow.
        QVERIFY(!main.MenuItem(QStringLiteral("导航栏"))->isChecked());
        main.MenuItem(QStringLiteral("状态栏"))->trigger();
        QVERIFY(!main.statusBar()->isVisible());
        Q_EMIT menu->aboutToShow();
        QVERIFY(main.MenuItem(QStringLiteral("标题栏"))->isChecked());
        QVERIFY(!main.MenuItem(QStringLiteral("状态栏"))->isChecked());
    }

    void arrangeWindows()
    {
        registerWindows();
        TmainFrm main;
        // Un-maximized at a fixed size, so the tiling geometry can be worked out from the
        // viewport.
        main.setWindowState(Qt::WindowNoState);
        main.resize(1000, 700);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QMdiArea *mdi = main.MdiArea();
        main.OpenNavigationWindow(TmainFrm::TNavWindow::Equipment);
        main.OpenNavigationWindow(TmainFrm::TNavWindow::Repairs);
        main.OpenNavigationWindow(TmainFrm::TNavWindow::Moves);
        // Creation order fixes which subwindow takes which slot in the tiles.
        const QList<QMdiSubWindow *> subs = mdi->subWindowList(QMdiArea::CreationOrder);
        const QRect area = mdi->viewport()->rect();

        // Horizontal tiling gives each window the full width and a top of height*i/3 in integer
        // division; for a viewport 630 high the tops are 0, 210 and 420.
        main.MenuItem(QStringLiteral("水平平铺"))->trigger();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(subs[i]->geometry().width(), area.width());
            QCOMPARE(subs[i]->geometry().top(), area.height() * i / 3);
        }
        // Vertical tiling gives the full height and a left edge of width*i/3; for a viewport 900
        // wide the edges are 0, 300 and 600.
        main.MenuItem(QStringLiteral("垂直平铺"))->trigger();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(subs[i]->geometry().height(), area.height());
            QCOMPARE(subs[i]->geometry().left(), area.width() * i / 3);
        }
        main.MenuItem(QStringLiteral("全部最小化"))->trigger();
        for (QMdiSubWindow *sub : subs)
            QVERIFY(sub->isMinimized());
        main.MenuItem(QStringLiteral("全部还原"))->trigger();
        for (QMdiSubWindow *sub : subs)
            QVERIFY(!sub->isMinimized() && !sub->isMaximized());
        main.MenuItem(QStringLiteral("全部最大化"))->trigger();
        // After maximize-all, only the active subwindow is checked.
        QVERIFY(mdi->activeSubWindow()->isMaximized());
        main.MenuItem(QStringLiteral("全部关闭"))->trigger();
        // Close-all removes the subwindows, which happens after deferred deletion, so QTRY is
        // needed.
        QTRY_VERIFY(mdi->subWindowList().isEmpty());
    }

    // Every one of the seven tips can be shown; the check box keeps key value 1.
    void dailyTips()
    {
        // The prompt flag is set beforehand, so the check box below must start ticked.
        KeyValue().SetValue(KeyValueKey::DailyTipPrompt, true);
        TTipsFrm tips;
        tips.SetTips(TmainFrm::DailyTips());
        tips.ShowRandomTip();
        QCOMPARE(tips.objectName(), QStringLiteral("TipsFrm"));
        QCOMPARE(tips.windowTitle(), QStringLiteral("每日一贴"));
        QVERIFY(tips.findChild<QLabel *>(QStringLiteral("lblHeading"))->text() == QStringLiteral("您知道吗？"));
        QCOMPARE(TmainFrm::DailyTips().size(), 7);
        QCOMPARE(TmainFrm::DailyTips().at(1), QStringLiteral("在所有录入和编辑界面中,“Ctrl+回车”相当于按“确定”按纽"));
        QSet<QString> seen{tips.TipText()};
        auto *prior = tips.findChild<QPushButton *>(QStringLiteral("btnPrior"));
        auto *next = tips.findChild<QPushButton *>(QStringLiteral("btnNext"));
        QCOMPARE(prior->text(), QStringLiteral("前一贴"));
        QCOMPARE(next->text(), QStringLiteral("后一贴"));
        // 200 clicks alternate between next and prior, and every tip text shown is collected.
        for (int i = 0; i < 200; ++i) {
            (i % 2 ? prior : next)->click();
            seen.insert(tips.TipText());
        }
        // TipText shows each tip behind two CRLF pairs, so the expected set is built the same way.
        QSet<QString> expected;
        for (const QString &tip : TmainFrm::DailyTips())
            expected.insert(QStringLiteral("\r\n\r\n") + tip);
        QCOMPARE(seen, expected);

        auto *showAtStart = tips.findChild<QCheckBox *>(QStringLiteral("cbShowAtStart"));
        QCOMPARE(showAtStart->text(), QStringLiteral("启动时显示每日一贴"));
        QVERIFY(showAtStart->isChecked());
        // Each click on the check box writes DailyTipPrompt at once, with no need to close the
        // dialog.
        showAtStart->click();
        QVERIFY(!KeyValue().GetBool(KeyValueKey::DailyTipPrompt));
        showAtStart->click();
        QVERIFY(KeyValue().GetBool(KeyValueKey::DailyTipPrompt));
    }

    void aboutBox()
    {
        TaboutFrm about;
        QCOMPARE(about.windowTitle(), QStringLiteral("关于..."));
        // Finds a label by its object name and returns its text; each name used must exist.
        auto text = [&about](const char *name) { return about.findChild<QLabel *>(QLatin1String(name))->text(); };
        QCOMPARE(text("lblProduct"), AppTitle);
        // The version label is the edition text followed by a space and AppBuild().
        QCOMPARE(text("lblVersion"), QStringLiteral("通用版 2.2 ") + AppBuild());
        QCOMPARE(text("lblCode"), QStringLiteral("DUDOVAR"));
        QCOMPARE(text("lblData"), Database().Location());
        // The path and support labels hold links built from the home directory and the support
        // address.
        QVERIFY(text("lblPath").contains(QStringLiteral("file://") + AppHome::Dir()));
        QVERIFY(text("lblSupport").contains(QStringLiteral("mailto:") + MakerSupportMail));
        QStringList captions;
        // All label texts are gathered so that the fixed captions can be found without knowing
        // their object names.
        for (const QLabel *label : about.findChildren<QLabel *>())
            captions.append(label->text());
        for (const char *caption : {"产品名称:", "产品版本:", "产品代码:", "官方网站:", "技术支持:", "购买咨询:", "安装路径:", "数据地址:"})
            QVERIFY2(captions.contains(QString::fromUtf8(caption)), caption);

        // "用户信息" shows the company profile without OK
        bool okEnabled = true;
        // Records whether OK is enabled in the company dialog and then rejects it.
        DialogDriver driver({[&okEnabled](QDialog *dlg) {
            okEnabled = dlg->findChild<QPushButton *>(QStringLiteral("OkBtn1"))->isEnabled();
            dlg->reject();
        }});
        about.findChild<QPushButton *>(QStringLiteral("btnCompany"))->click();
        // No handler is left, so the company dialog opened exactly as expected.
        QCOMPARE(driver.remaining(), 0);
        QVERIFY(!okEnabled);
    }

    void signIn()
    {
        TmainFrm main;
        // The first sign-in dialog is accepted with OK and the second is rejected, one handler per
        // SignIn call.
        DialogDriver driver({[](QDialog *dlg) { dlg->findChild<QPushButton *>(QStringLiteral("OkBtn1"))->click(); },
                             [](QDialog *dlg) { dlg->reject(); }});
        // An accepted sign-in shows the login in panel 1 and stores it as LastLoginId in the Login
        // section of cfg.ini.
        QVERIFY(main.SignIn());
        QCOMPARE(main.StatusPanel(1)->text(), QStringLiteral("sa"));
        QCOMPARE(TIniFile(AppHome::File(QStringLiteral("cfg.ini"))).ReadString(QStringLiteral("Login"), QStringLiteral("LastLoginId"), QString()),
                 QStringLiteral("sa"));
        // a cancelled sign-in keeps the operator
        QVERIFY(!main.SignIn());
        QCOMPARE(CurrentOperator().LoginId(), QStringLiteral("sa"));
        QCOMPARE(main.StatusPanel(1)->text(), QStringLiteral("sa"));
    }

    void closeSteps_data()
    {
        QTest::addColumn<bool>("feedbackFlag");
        QTest::addColumn<QStringList>("steps");
        // With the prompt on, feedback runs before backup; with it off, only backup runs.
        QTest::newRow("feedback asked") << true << QStringList{"feedback", "backup"};
        QTest::newRow("feedback off") << false << QStringList{"backup"};
    }
    void closeSteps()
    {
        QFETCH(bool, feedbackFlag);
        // FeedbackPrompt decides whether the feedback step runs at all on exit.
        KeyValue().SetValue(KeyValueKey::FeedbackPrompt, feedbackFlag);
        QStringList steps;
        // The feedback handler asserts the frame is already hidden and the backup handler asserts
        // the database is still connected; together with the check after the trigger, this fixes
        // the order hide, feedback, backup, disconnect.
        TmainFrm::RegisterCommand(TmainFrm::TCommand::Feedback, [&steps](TmainFrm &main) {
            QVERIFY(!main.isVisible());
            steps.append(QStringLiteral("feedback"));
        });
        TmainFrm::RegisterCommand(TmainFrm::TCommand::BackupOnExit, [&steps](TmainFrm &) {
            QVERIFY(Database().Connected());
            steps.append(QStringLiteral("backup"));
        });
        TmainFrm main;
        main.show();
        // The closed signal must fire exactly once for a single exit.
        QSignalSpy closed(&main, &TmainFrm::closed);
        main.MenuItem(QStringLiteral("退出系统"))->trigger();
        QTEST(steps, "steps");
        QCOMPARE(closed.count(), 1);
        QVERIFY(!Database().Connected());
    }

    void desktopTools_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("fails");
        // The first command names a program that exists and exits at once; the second names a path
        // that cannot start.
        QTest::newRow("configured program") << "/bin/true --version" << false;
        QTest::newRow("missing program") << "/nonexistent/calc" << true;
    }
    // The calculator named in cfg.ini is started; one that cannot start is reported.
    void desktopTools()
    {
        QFETCH(QString, command);
        QFETCH(bool, fails);
        // The calculator command is written under [tools] in cfg.ini before the frame is built.
        TIniFile(AppHome::File(QStringLiteral("cfg.ini"))).WriteString(QStringLiteral("tools"), QStringLiteral("calculator"), command);
        TmainFrm main;
        MessageRecorder messages;
        main.MenuItem(QStringLiteral("计算器"))->trigger();
        // A failed start gives one message that names the command; a successful one gives none.
        QCOMPARE(messages.shown.size(), fails ? 1 : 0);
        if (fails)
            QVERIFY(messages.texts().first().contains(QStringLiteral("/nonexistent/calc")));
    }

    // Entries are 32 pixels high; pure red in a picture is transparent and the caption starts
    // 6 pixels right of the picture and 12 pixels below the entry's top.
    void navigationDrawing()
    {
        // A 32 by 32 picture: the left half is pure red and the right half is blue.
        QPixmap picture(32, 32);
        picture.fill(QColor(255, 0, 0));
        {
            QPainter p(&picture);
            p.fillRect(16, 0, 16, 32, QColor(0, 0, 255));
        }
        TzwListboxNav list;
        list.resize(200, 100);
        QPalette pal = list.palette();
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        list.setPalette(pal);
        list.SetImages({picture});
        // "HH" uses image 0; "II" asks for index 5, although only one image is set. The factories
        // are never called, because nothing is clicked.
        list.AddFormItem(QStringLiteral("HH"), 0, &EquipListFrm::staticMetaObject, [] { return nullptr; });
        list.AddFormItem(QStringLiteral("II"), 5, &RepairListFrm::staticMetaObject, [] { return nullptr; });
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QImage shot = list.viewport()->grab().toImage();
        const QRect first = list.visualItemRect(list.item(0));
        QCOMPARE(first.height(), 32);
        // At (4,4) the red shows as the white base colour, while at (20,4) the blue is drawn as it
        // is.
        QCOMPARE(QColor(shot.pixel(first.left() + 4, first.top() + 4)), QColor(Qt::white));
        QCOMPARE(QColor(shot.pixel(first.left() + 20, first.top() + 4)), QColor(0, 0, 255));
        // Reports whether any pixel in the rectangle is darker than mid-grey, meaning that caption
        // text was drawn there.
        auto inked = [&shot](const QRect &r) {
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (qGray(shot.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        // The 6-pixel gap right of the picture and the 12 pixels above the caption stay blank, and
        // ink starts at x+38, y+12.
        QVERIFY(!inked(QRect(first.left() + 32, first.top(), 6, 32)));
        QVERIFY(!inked(QRect(first.left() + 38, first.top(), 40, 12)));
        QVERIFY(inked(QRect(first.left() + 38, first.top() + 12, 40, 20)));
        // without a picture at its index the caption starts 6 pixels from the left
        const QRect second = list.visualItemRect(list.item(1));
        // With no picture at index 5, the caption moves left to start 6 pixels from the entry's
        // edge.
        QVERIFY(!inked(QRect(second.left(), second.top(), 6, 32)));
        QVERIFY(inked(QRect(second.left() + 6, second.top() + 12, 30, 20)));
    }
};

// Creates the application object and runs every private slot above as a test.
QTEST_MAIN(TestMainFrm)
#include "tst_mainfrm.moc"
