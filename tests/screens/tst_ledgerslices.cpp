// engines: sqlite postgres
#include "screens/dataexport.h"
#include "screens/eqicovers.h"
#include "screens/eqifindfra.h"
#include "screens/eqilistfrm.h"
#include "screens/equipmentgrid.h"
#include "screens/accountablefrm.h"
#include "screens/movelistfrm.h"
#include "screens/repairlistfrm.h"

#include "admin/gridlayouts.h"
#include "admin/operator.h"
#include "admin/options.h"
#include "data/commitwatch.h"
#include "data/datasetmodel.h"
#include "data/errors.h"
#include "data/pgreader.h"
#include "data/recordset.h"
#include "ledger/account.h"
#include "ledger/coderight.h"
#include "ledger/department.h"
#include "ledger/equipmentset.h"
#include "ledger/equipmentwhere.h"
#include "reports/rep.h"
#include "reports/reportdata.h"
#include "databasetest.h"
#include "records.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <libpq-fe.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// More rows than the window reads before it is shown, and than one slice reads.
constexpr int Count = 3000;

// Names in an order of their own, so that sorting by name really moves the rows.
QString nameOf(int id) { return QStringLiteral("设备%1").arg((id * 7919) % Count, 5, 10, QLatin1Char('0')); }

using Operation = std::function<void(TEqiListFrm &)>;

} // namespace

Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(std::function<QWidget *()>)

class TestLedgerSlices : public DatabaseTest {
    Q_OBJECT

    // A ledger window just made: only the first rows are in.
    static bool readInProgress(const TEqiListFrm &window)
    {
        const TDataSet &q = window.ResultSet().Query();
        return q.Reading() && q.LoadedCount() < Count && window.Grid()->DataSource()->rowCount() == q.LoadedCount();
    }

    static int currentId(const TEqiListFrm &window) { return window.ResultSet().IdFld->AsInteger(); }

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        m_account = StoreSubLedger(QStringLiteral("计量器具"), {QStringLiteral("项目")});
        TTransaction t;
        for (int id = 1; id <= Count; ++id)
            Database().Execute(QStringLiteral("insert into equipments(Id, Code, EqiName) values (:Id, :Code, :EqiName)"),
                               {DBParam("Id", id), DBParam("Code", QStringLiteral("E%1").arg(id, 5, 10, QLatin1Char('0'))),
                                DBParam("EqiName", nameOf(id))});
        // as many moves and repairs, and a sub-ledger holding every equipment
        for (int id = 1; id <= Count; ++id) {
            const TDBParameters row = {DBParam("Id", id), DBParam("EqiId", id)};
            Database().Execute(QStringLiteral("insert into move(Id, EqiId, MoveReason) values (:Id, :EqiId, '调整')"), row);
            Database().Execute(QStringLiteral("insert into repair(Id, EqiId, Trouble) values (:Id, :EqiId, '无法开机')"), row);
            Database().Execute(QStringLiteral("insert into accountable%1(Id, MsrId) values (:Id, :EqiId)").arg(m_account.Id), row);
        }
        t.Commit();
        LoadSession();
    }

    // Every operation that needs the whole list gives the whole list's answer while the rest of
    // the rows are still to be read, and the grid shows the same rows as the set afterwards.
    void operationsDuringTheRead_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::newRow("record count") << Operation([](TEqiListFrm &w) { QCOMPARE(w.ResultSet().Query().RecordCount(), Count); });
        QTest::newRow("locate the last") << Operation([](TEqiListFrm &w) {
            QVERIFY(w.ResultSet().Query().Locate(QStringLiteral("Id"), Count));
            QCOMPARE(currentId(w), Count);
        });
        QTest::newRow("last record") << Operation([](TEqiListFrm &w) {
            w.ResultSet().Query().Last();
            QCOMPARE(currentId(w), Count);
            QVERIFY(w.ResultSet().Query().Eof());
        });
        QTest::newRow("stepping through") << Operation([](TEqiListFrm &w) {
            TDataSet &q = w.ResultSet().Query();
            int rows = 0, lastId = 0;
            for (q.First(); !q.Eof(); q.Next(), ++rows)
                lastId = currentId(w);
            QCOMPARE(rows, Count);
            QCOMPARE(lastId, Count);
        });
        QTest::newRow("header sort") << Operation([](TEqiListFrm &w) {
            const int column = w.Grid()->DataSource()->ColumnOf(QStringLiteral("EqiName"));
            w.Grid()->horizontalHeader()->setSortIndicator(column, Qt::DescendingOrder);
            const TDataSet &q = w.ResultSet().Query();
            QCOMPARE(q.RecordCount(), Count);
            // the names are the numbers 0 to Count - 1, each once
            QCOMPARE(q.CellText(0, w.ResultSet().EqiNameFld), QStringLiteral("设备02999"));
            for (int row = 1; row < Count; ++row)
                QVERIFY(q.CellText(row - 1, w.ResultSet().EqiNameFld) > q.CellText(row, w.ResultSet().EqiNameFld));
        });
        QTest::newRow("search") << Operation([](TEqiListFrm &w) {
            w.FindAction1Execute();
            w.Finder()->EquipmentWhere().EqiNameFld->SetValue(QStringLiteral("设备0001"));
            w.Button5Click();
            int expected = 0;
            for (int id = 1; id <= Count; ++id)
                expected += nameOf(id).contains(QStringLiteral("设备0001"));
            QCOMPARE(w.ResultSet().Query().RecordCount(), expected);
        });
        QTest::newRow("requery keeping the row") << Operation([](TEqiListFrm &w) {
            w.ResultSet().Query().SetRecNo(100);
            const int id = currentId(w);
            w.RefreshAction1Execute();
            QCOMPARE(currentId(w), id);
            QCOMPARE(w.ResultSet().Query().RecordCount(), Count);
        });
        QTest::newRow("export") << Operation([](TEqiListFrm &w) {
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("list.csv"));
            WriteDataExport(file, w.ResultSet().Query(), {w.ResultSet().CodeFld}, TDataExportFormat::Csv);
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray text = f.readAll();
            QVERIFY(text.contains("E03000"));
            QCOMPARE(text.count('\n'), Count + 1);
        });
        QTest::newRow("print data") << Operation([](TEqiListFrm &w) {
            QCOMPARE(ReportData(w.ResultSet().Query())->RowCount(), Count);
        });
        QTest::newRow("append") << Operation([](TEqiListFrm &w) {
            TDataSet &q = w.ResultSet().Query();
            q.Append();
            QCOMPARE(q.RecNo(), Count);
            q.Cancel();
            QCOMPARE(q.RecordCount(), Count);
        });
        QTest::newRow("a write on the connection") << Operation([](TEqiListFrm &w) {
            Database().Execute(QStringLiteral("update equipments set Remark=:Remark where Id=:Id"),
                               {DBParam("Remark", QStringLiteral("改")), DBParam("Id", Count)});
            QVERIFY(!w.ResultSet().Query().Reading());
            QCOMPARE(w.ResultSet().Query().LoadedCount(), Count);
        });
        // the server's connection serves one statement at a time: the rest is read first, not lost
        QTest::newRow("a look-up on the connection") << Operation([](TEqiListFrm &w) {
            QCOMPARE(ScratchSet().Open(QStringLiteral("select Id from equipments where Id=:Id"), {DBParam("Id", 1)}), 1);
            QCOMPARE(w.ResultSet().Query().RecordCount(), Count);
        });
        QTest::newRow("idle") << Operation([](TEqiListFrm &w) {
            QTRY_VERIFY(!w.ResultSet().Query().Reading());
            QCOMPARE(w.ResultSet().Query().LoadedCount(), Count);
        });
    }

    void operationsDuringTheRead()
    {
        QFETCH(Operation, operation);
        TEqiListFrm window;
        window.show();
        QVERIFY(readInProgress(window));
        QAbstractItemModelTester tester(window.Grid()->DataSource(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        operation(window);
        if (QTest::currentTestFailed())
            return;
        // whatever came in later, the grid and the set agree
        QTRY_VERIFY(!window.ResultSet().Query().Reading());
        QCOMPARE(window.Grid()->DataSource()->rowCount(), window.ResultSet().Query().RecordCount());
    }

    // The other list windows show their first rows at once too, and read the rest while idle.
    void otherListsReadInSlices_data()
    {
        QTest::addColumn<std::function<QWidget *()>>("make");
        QTest::newRow("moves") << std::function<QWidget *()>([] { return new TMoveListFrm; });
        QTest::newRow("repairs") << std::function<QWidget *()>([] { return new TRepairListFrm; });
        QTest::newRow("sub-ledger") << std::function<QWidget *()>([this] { return new TAccountableFrm(m_account); });
    }
    void otherListsReadInSlices()
    {
        QFETCH(std::function<QWidget *()>, make);
        const std::unique_ptr<QWidget> window(make());
        window->show();
        const TzwGridcx *grid = window->findChild<TzwGridcx *>();
        TDataSet &q = *grid->DataSet();
        QVERIFY(q.Reading());
        QVERIFY(q.LoadedCount() < Count);
        QCOMPARE(grid->DataSource()->rowCount(), q.LoadedCount());
        QTRY_VERIFY(!q.Reading());
        QCOMPARE(grid->DataSource()->rowCount(), Count);
        QCOMPARE(q.RecordCount(), Count);
    }

    // The ledger's picture column reads the covers of the rows on screen only once a list still
    // coming in from the server is in: reaching the connection before would read it whole.
    void coversWaitForTheRead()
    {
        bool heldWhenRead = false;
        int reads = 0;
        TEqiCovers::Instance().Register(QStringLiteral("图片"), [&](const QList<int> &) {
            heldWhenRead = heldWhenRead || Database().ReadHoldsConnection();
            ++reads;
            return QHash<int, QByteArray>();
        });
        const std::optional<QString> layout = TGridLayouts::Load(TEquipmentGrid::LayoutKey);
        QVERIFY(TGridLayouts::Save(TEquipmentGrid::LayoutKey, QStringLiteral("Cover=True70\r\nCode=True80\r\n")));
        {
            TEqiListFrm window;
            window.show();
            QVERIFY(readInProgress(window));
            window.Grid()->viewport()->grab();
            QTRY_COMPARE(reads, 1);
            QVERIFY(!heldWhenRead);
        }
        TEqiCovers::Instance().Clear();
        QVERIFY(TGridLayouts::Save(TEquipmentGrid::LayoutKey, layout.value_or(QString())));
    }

    // Watching for other workstations' commits, at a window's opening or at the watch's turn,
    // leaves a list that is still coming in to come in by slices: on the server, reaching the
    // connection would read it whole at once.
    void watchingLeavesTheReadInSlices()
    {
        TEqiListFrm first;
        first.show();
        QVERIFY(readInProgress(first));
        CommitWatch().Watch();
        QVERIFY(readInProgress(first));
        QTRY_VERIFY(!first.ResultSet().Query().Reading());
        QCOMPARE(first.ResultSet().Query().LoadedCount(), Count);
    }

    // Closing the window while its rows come in ends the read: nothing reads on into a set that is
    // gone, and the connection writes and reads as before.
    void closingDuringTheRead()
    {
        auto *window = new TEqiListFrm;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QVERIFY(readInProgress(*window));
        QPointer<TEqiListFrm> alive(window);
        window->close();
        QTRY_VERIFY(!alive);
        QTest::qWait(20);
        Database().Execute(QStringLiteral("update equipments set Remark=null where Id=:Id"), {DBParam("Id", Count)});
        TEquipmentSet set;
        set.Search(TEquipmentWhere());
        QCOMPARE(set.Query().RecordCount(), Count);
    }

    // The server goes away while the rows come in (the connection's socket is swapped for a file
    // that is none, so that even the rows the system holds for it are gone): the window says
    // so, keeps the rows read and goes on working with them.
    void serverStoppedDuringTheRead()
    {
        if (Database().Engine() != TSqlEngine::Postgres)
            QSKIP("the embedded engine has no server");
        const int socket = PQsocket(PostgresHandle(Database().Handle()));
        TEqiListFrm window;
        window.show();
        QVERIFY(readInProgress(window));
        const int nothing = ::open("/dev/null", O_RDWR);
        ::dup2(nothing, socket);
        ::close(nothing);
        QTRY_VERIFY(!window.ResultSet().Query().Reading());
        const TDataSet &q = window.ResultSet().Query();
        const int read = q.LoadedCount();
        if (read == Count) {
            // the client library had every row in its own buffer before the cut: nothing failed
            Database().SetConnected(false);
            Database().EnsureOpen();
            QSKIP("every row had arrived before the connection was cut");
        }
        // the failure is shown by the grid when the set reports it, once its read has stopped
        QTRY_COMPARE(m_boxes.texts().size(), 1);
        QVERIFY2(m_boxes.texts().first().contains(QStringLiteral("只有已读取的 %1 行").arg(read)), qPrintable(m_boxes.texts().first()));
        QVERIFY(read < Count);
        QCOMPARE(window.Grid()->DataSource()->rowCount(), read);
        // the rows read are the list now: counted, sorted and stepped through without the server
        QCOMPARE(q.RecordCount(), read);
        window.Grid()->horizontalHeader()->setSortIndicator(window.Grid()->DataSource()->ColumnOf(QStringLiteral("Id")), Qt::DescendingOrder);
        QCOMPARE(q.CellValue(0, window.ResultSet().IdFld).toInt(), read);
        window.ResultSet().Query().Last();
        QCOMPARE(currentId(window), 1);
        Database().SetConnected(false);
        Database().EnsureOpen();
    }

private:
    RAccount m_account;
};

QTEST_MAIN(TestLedgerSlices)
#include "tst_ledgerslices.moc"
