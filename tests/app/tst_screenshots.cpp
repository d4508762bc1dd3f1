/*
 * Opens the real program signed in on a throwaway home folder and seeds five departments and eight
 * equipment records. It then walks the main window, the ledger and its edit view, the navigation
 * and module windows, the report designer and the modal reporter, backup and login dialogs, saving
 * each as a PNG. shoot() is the one capture point: it shows, waits, grabs, scales and records the
 * name in m_taken, so the final count of 13 proves every picture was taken. initTestCase must run
 * first, since it fixes m_out.
 */
#include "app/dbconfigfrm.h"
#include "app/mainfrm.h"
#include "data/database.h"
#include "reports/designerfrm.h"
#include "reports/rep.h"
#include "reports/reporterfrm.h"
#include "screens/eqilistfrm.h"
#include "dialogdriver.h"
#include "programrun.h"
#include "records.h"

#include <QAction>
#include <QDir>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <tuple>

// The pictures of the user manual, taken from the real windows on a small ledger. The pictures
// go to the folder TAVLO_SCREENSHOTS names (tools/screenshots.sh); without it they are only
// taken, so that a window the manual shows and that is gone fails here.
class TestScreenshots : public QObject {
    Q_OBJECT
    QTemporaryDir m_scratch;
    // Set once in initTestCase: either the folder from the environment or a pictures folder inside
    // m_scratch, which is removed with the test object.
    QDir m_out;
    // Picture names in the order they were saved; manualPictures compares its size with the number
    // of shoot calls it makes.
    QStringList m_taken;

    // Every picture goes through here, so each failure message carries the picture name that
    // failed.
    void shoot(QWidget *window, const QString &name)
    {
        // A window that a findChild lookup did not find arrives as null and fails here, before
        // show() would use it.
        QVERIFY2(window, qPrintable(name));
        window->show();
        window->raise();
        // The short wait lets the event loop lay out and paint the window before grab() copies it.
        QTest::qWait(50);
        QPixmap picture = window->grab();
        QVERIFY2(!picture.isNull(), qPrintable(name));
        // the help window is 760 pixels wide
        if (picture.width() > 720)
            picture = picture.scaledToWidth(720, Qt::SmoothTransformation);
        // By now a 1200 by 760 main window has been scaled to 720 by 456, while a window 720
        // pixels wide or less keeps its size.
        QVERIFY2(picture.save(m_out.filePath(name + QStringLiteral(".png"))), qPrintable(name));
        m_taken << name;
    }

    // The window that opened last among main's children of that class.
    template <class T> static T *newest(TmainFrm &main)
    {
        // An empty list gives nullptr, which callers check with QVERIFY.
        const QList<T *> all = main.findChildren<T *>();
        return all.isEmpty() ? nullptr : all.last();
    }

    // Writes through the live Database connection, so it runs inside the signed-in callback.
    // Departments come first; each equipment row names one of their codes (0101, 0102, 02 or 03).
    static void seed()
    {
        const QList<std::pair<const char *, const char *>> departments = {
            {"01", "生产部"}, {"0101", "一车间"}, {"0102", "二车间"}, {"02", "设备科"}, {"03", "质检中心"}};
        for (const auto &[code, name] : departments)
            Database().Execute(QStringLiteral("insert into department(Code,Name)values(:Code,:Name)"),
                               {DBParam(QStringLiteral("Code"), QString::fromUtf8(code)), DBParam(QStringLiteral("Name"), QString::fromUtf8(name))});
        // One equipment record in UTF-8 literals: code, name, model, department code and name,
        // place, status and original value.
        struct Row {
            const char *code, *name, *model, *dept, *deptName, *place, *status;
            double value;
        };
        const Row rows[] = {
            {"JC-0001", "数控车床", "CK6140", "0101", "一车间", "A栋一层", "完好", 186000},
            {"JC-0002", "立式加工中心", "VMC850", "0101", "一车间", "A栋一层", "完好", 425000},
            {"JC-0003", "万能铣床", "X6132", "0102", "二车间", "B栋二层", "在修", 98000},
            {"JC-0004", "平面磨床", "M7130", "0102", "二车间", "B栋二层", "完好", 76500},
            {"DQ-0001", "空气压缩机", "GA37", "02", "设备科", "动力站", "完好", 132000},
            {"DQ-0002", "配电柜", "GGD-2", "02", "设备科", "配电室", "完好", 45800},
            {"YQ-0001", "三坐标测量机", "Contura G2", "03", "质检中心", "计量室", "完好", 680000},
            {"YQ-0002", "硬度计", "HR-150A", "03", "质检中心", "计量室", "待检", 12600},
        };
        // StoreEquipment gets the code and a lambda that fills the other fields; every record
        // shares one purchase date.
        for (const Row &r : rows)
            StoreEquipment(QString::fromUtf8(r.code), [&r](REquipment &e) {
                e.EqiName = QString::fromUtf8(r.name);
                e.PartNo = QString::fromUtf8(r.model);
                e.UseDeptId = QString::fromUtf8(r.dept);
                e.UseDeptName = QString::fromUtf8(r.deptName);
                e.FixPlace = QString::fromUtf8(r.place);
                e.Status = QString::fromUtf8(r.status);
                e.OriginalValue = r.value;
                e.BuyDate = QDate(2023, 3, 15);
            });
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString out = qEnvironmentVariable("TAVLO_SCREENSHOTS");
        m_out = QDir(out.isEmpty() ? m_scratch.filePath(QStringLiteral("pictures")) : out);
        // mkpath(".") creates the folder and any missing parents, failing the run before any
        // picture is attempted.
        QVERIFY(m_out.mkpath(QStringLiteral(".")));
    }

    void manualPictures()
    {
        QTemporaryDir home;
        // Every window that needs the signed-in main window is shot inside this callback; ran
        // reports whether the run got that far.
        const bool ran = RunSignedIn(home.path(), [this](TmainFrm &main) {
            seed();
            main.resize(1200, 760);
            // The equipment list is taken to be open after sign-in, and newest returns the last
            // one found.
            auto *ledger = newest<TEqiListFrm>(main);
            QVERIFY(ledger);
            // SearchAll runs after seed so that the list shows the eight new records.
            ledger->SearchAll();
            // Inside the MDI area the list is maximized so the picture shows the whole grid.
            if (auto *sub = qobject_cast<QMdiSubWindow *>(ledger->parentWidget()))
                sub->showMaximized();
            shoot(&main, QStringLiteral("main"));
            shoot(ledger, QStringLiteral("eqilist"));
            // The edit action switches the ledger to its edit view for the eqiedit picture, and
            // ShowList switches it back before the next step.
            ledger->EditAction1()->trigger();
            shoot(ledger, QStringLiteral("eqiedit"));
            ledger->ShowList();

            main.OpenNavigationWindow(TmainFrm::TNavWindow::Moves);
            shoot(main.findChild<QWidget *>(QStringLiteral("MoveListFrm")), QStringLiteral("movelist"));
            main.OpenNavigationWindow(TmainFrm::TNavWindow::Repairs);
            shoot(main.findChild<QWidget *>(QStringLiteral("RepairListFrm")), QStringLiteral("repairlist"));
            // Each tuple holds the caption that opens the module, the object name to find its
            // window by, and the picture name.
            for (const auto &[caption, name, picture] : {std::tuple{"计提折旧", "DepreciationFrm", "depreciation"},
                                                         std::tuple{"盘点管理", "StockTakeFrm", "stocktake"},
                                                         std::tuple{"统计", "StatisticsFrm", "statistics"}}) {
                main.OpenModuleWindow(QString::fromUtf8(caption));
                shoot(main.findChild<QWidget *>(QLatin1String(name)), QLatin1String(picture));
            }

            // the modal windows are taken as they come up
            DialogDriver print({[this](QDialog *d) {
                shoot(d, QStringLiteral("reporter"));
                d->reject();
            }});
            // The reporter is modal, so the driver's handler shoots and rejects it while
            // PrintAction1Execute waits. The comparison with 0 checks that the queued handler was
            // used.
            ledger->PrintAction1Execute();
            QCOMPARE(print.remaining(), 0);
            TProjRep rep;
            // The designer works on report 1 of the seeded database; it is not modal, so it is
            // shot directly and closed.
            rep.LoadFromDatabase(1);
            TDesignerFrm designer(rep);
            designer.resize(1100, 720);
            shoot(&designer, QStringLiteral("designer"));
            designer.close();

            DialogDriver backup({[this](QDialog *d) {
                shoot(d, QStringLiteral("backup"));
                d->reject();
            }});
            // The backup dialog is reached by matching the action's text among all the main
            // window's actions, and every action with that text is triggered.
            const QList<QAction *> actions = main.findChildren<QAction *>();
            for (QAction *a : actions)
                if (a->text() == QStringLiteral("自动备份与恢复"))
                    a->trigger();
            QCOMPARE(backup.remaining(), 0);

            DialogDriver login({[this](QDialog *d) {
                shoot(d, QStringLiteral("login"));
                d->reject();
            }});
            // A second sign-in brings up the login dialog, which the handler shoots and rejects.
            main.SignIn();
            QCOMPARE(login.remaining(), 0);
        });
        QVERIFY(ran);
        // The connection dialog needs no signed-in program, so it is taken after the run has
        // ended.
        TDBConfigFrm dbconfig;
        shoot(&dbconfig, QStringLiteral("dbconfig"));
        // 13 is the number of shoot calls above; a skipped or failed step leaves the count short.
        QCOMPARE(m_taken.size(), 13);
    }
};

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
