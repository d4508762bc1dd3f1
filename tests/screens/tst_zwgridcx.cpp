// engines: sqlite postgres
#include "screens/sortfrm.h"
#include "widgets/commandroute.h"
#include "screens/zwgridcx.h"

#include "admin/operator.h"
#include "data/clientdataset.h"
#include "data/errors.h"
#include "data/recordset.h"
#include "data/codepage.h"

#include "messagerecorder.h"
#include "databasetest.h"

#include <QDesktopServices>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <zlib.h>

namespace {

// Four grid columns (Code, EqiName, Price, Note) and a hidden field that never gets one.
class TEquipmentRows : public TZwClientDataSet {
public:
    // Declares five fields in this order, so the field indexes match the grid's logical sections
    // used below. Without stored text the grid widths come out as the Rebuilt text shows: 20 for
    // Code, 30 for EqiName from its explicit width, and 10 for Price and Note.
    TEquipmentRows()
    {
        code = AddField(TFieldKind::String, QStringLiteral("Code"), QStringLiteral("编码"));
        name = AddField(TFieldKind::String, QStringLiteral("EqiName"), QStringLiteral("名称"), true, 30);
        // The false argument keeps Secret out of the view columns: every expected layout below
        // omits it, even when a line names it.
        secret = AddField(TFieldKind::String, QStringLiteral("Secret"), QStringLiteral("密"), false);
        price = AddField(TFieldKind::Float, QStringLiteral("Price"), QStringLiteral("价格"));
        note = AddField(TFieldKind::Memo, QStringLiteral("Note"), QStringLiteral("备注"));
        // Called again in sortCommand to reopen the data set after Close, so it must be callable
        // on a closed set.
        CreateDataSet();
    }
    // Note and Secret are never set, and a null QVariant price stores an empty value, as the row
    // for code 010 does.
    void add(const QString &c, const QString &n, const QVariant &p)
    {
        DataSet().Append();
        code->SetValue(c);
        name->SetValue(n);
        price->SetValue(p);
        DataSet().Post();
    }
    // The codes keep leading zeros and the names hold <, &, > and quotes for the export checks.
    // Insertion order 007, 002, 010 is unsorted, so Code ASC puts 002 first and Code DESC puts 010
    // first. First() leaves row 0 current.
    void fill()
    {
        add(QStringLiteral("007"), QStringLiteral("泵 <A&B>"), 12.5);
        add(QStringLiteral("002"), QStringLiteral("\"阀\""), 3.0);
        add(QStringLiteral("010"), QStringLiteral("管"), QVariant());
        DataSet().First();
    }
    TField *code, *name, *secret, *price, *note;
};

// The layout for empty stored text: each view column in field order, hidden, at its default width.
const QString Rebuilt = QStringLiteral("Code=False20\r\nEqiName=False30\r\nPrice=False10\r\nNote=False10\r\n");

// Catches what the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // While this object lives, QDesktopServices::openUrl sends file URLs to open() and does not
    // launch an application. The destructor removes the handler, so one catcher per test is
    // enough.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

// Reads bytes little-endian, starting from the last byte. For example, bytes 0x34 0x12 at at and
// at+1 with bytes 2 give 0x1234.
quint32 le(const QByteArray &b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// One member of a zip file, found through the central directory.
QByteArray zipEntry(const QString &zipPath, const QString &entryName)
{
    // The whole archive is read into memory. An unreadable file returns an empty array, which
    // makes the later compares fail.
    QFile file(zipPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray zip = file.readAll();
    // The end-of-central-directory record is found by its signature. Searching from the end takes
    // the last one.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return {};
    // Offset 16 of that record holds where the central directory starts, and offset 10 holds its
    // total entry count, which bounds the loop.
    qsizetype at = le(zip, end + 16, 4);
    for (quint32 n = le(zip, end + 10, 2); n > 0; --n) {
        // Central header fields: the method at 10, the packed and unpacked sizes at 20 and 24,
        // then the name, extra and comment lengths, and at 42 the offset of the local header.
        const quint32 method = le(zip, at + 10, 2), packed = le(zip, at + 20, 4), size = le(zip, at + 24, 4);
        const quint32 nameLen = le(zip, at + 28, 2), extra = le(zip, at + 30, 2), comment = le(zip, at + 32, 2);
        const qsizetype local = le(zip, at + 42, 4);
        // The entry name follows the 46-byte fixed part of the central header and is compared as
        // UTF-8 bytes.
        if (zip.mid(at + 46, nameLen) == entryName.toUtf8()) {
            // The data starts after the 30-byte local header and that header's own name and extra
            // fields. Their lengths are read again at 26 and 28 because they may differ from the
            // central copy.
            const QByteArray data = zip.mid(local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2), packed);
            // Method 0 means stored, so the bytes are returned as they are.
            if (method == 0)
                return data;
            // The output is sized to the unpacked size from the central header, so one inflate
            // call can fill it.
            QByteArray out(size, '\0');
            z_stream z{};
            // Negative window bits make zlib read raw deflate with no zlib header, which is how
            // zip method 8 stores data.
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
            z.avail_in = uInt(data.size());
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = uInt(out.size());
            // All input and the whole output buffer are given at once, so a single Z_FINISH call
            // finishes the stream.
            inflate(&z, Z_FINISH);
            inflateEnd(&z);
            return out;
        }
        // Steps past this header's fixed part and its variable fields to the next central header.
        at += 46 + nameLen + extra + comment;
    }
    return {};
}

// Counts the syscols rows whose F02 equals key. Only the count matters, so the layout tests can
// tell whether a save updated a row or added one.
int syscolsRows(int key)
{
    ScratchSet().Open(QStringLiteral("select F06 from syscols where F02=:K"), {DBParam(QStringLiteral("K"), key)});
    return ScratchSet().DataSet().RecordCount();
}

// Counts logical sections that are not hidden, whatever their visual order.
int visibleSections(const QHeaderView *header)
{
    int n = 0;
    for (int s = 0; s < header->count(); ++s)
        n += header->isSectionHidden(s) ? 0 : 1;
    return n;
}

} // namespace

class TestGrid : public DatabaseTest {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void layoutText_data();
    void layoutText();
    void layoutShowsColumns();
    void longLayoutText();
    void layoutStorage();
    void commandsNeedRights();
    void headerClickSorts();
    void sortCommand();
    void currentRowFollows();
    void excelExport();
    void htmlExport();
    void unwritableExport();

private:
    // Holds the export files and is removed with the test object.
    QTemporaryDir m_dir;
};

void TestGrid::initTestCase()
{
    DatabaseTest::initTestCase();
    // Later tests call commands that check rights, so they need the sa operator.
    // commandsNeedRights switches to another operator and switches back.
    CurrentOperator().Load(QStringLiteral("sa"));
    QVERIFY(CurrentOperator().IsSa());
}

void TestGrid::layoutText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    // Empty text gives the same result as a grid with nothing stored.
    QTest::newRow("empty: all hidden, as wide as the fields") << "" << Rebuilt;
    QTest::newRow("round trip") << "Code=True80\r\nEqiName=False64\r\nPrice=False10\r\nNote=False10\r\n"
                                << "Code=True80\r\nEqiName=False64\r\nPrice=False10\r\nNote=False10\r\n";
    QTest::newRow("reordered round trip") << "Note=True15\r\nPrice=False10\r\nEqiName=True30\r\nCode=True80\r\n"
                                          << "Note=True15\r\nPrice=False10\r\nEqiName=True30\r\nCode=True80\r\n";
    // A repeated True still reads as shown, and the width 80 is kept.
    QTest::newRow("True twice") << "Code=TrueTrue80\r\n" << "Code=True80\r\nEqiName=False30\r\nPrice=False10\r\nNote=False10\r\n";
    // Visibility must be spelled True: no prefix and lower-case true both leave the column hidden,
    // while the width is still taken.
    QTest::newRow("width only is hidden") << "Code=80\r\n" << "Code=False80\r\nEqiName=False30\r\nPrice=False10\r\nNote=False10\r\n";
    QTest::newRow("lower-case true is hidden") << "Code=true80\r\n" << "Code=False80\r\nEqiName=False30\r\nPrice=False10\r\nNote=False10\r\n";
    // NOTE and code find their fields in any case, but only an exact name moves a column. The
    // order therefore stays Code, EqiName, Price, Note while Note keeps True15.
    QTest::newRow("names match in any case, moves only exactly")
        << "NOTE=True15\r\ncode=True80\r\n" << "Code=True80\r\nEqiName=False30\r\nPrice=False10\r\nNote=True15\r\n";
    // Code's line has no width. Code is still shown at its default 20, Price's earlier line leaves
    // no trace, and no column moves.
    QTest::newRow("no width stops at that column, nothing moves")
        << "Price=True50\r\nCode=True\r\n" << "Code=True20\r\nEqiName=False30\r\nPrice=False10\r\nNote=False10\r\n";
    QTest::newRow("bad width keeps earlier columns")
        << "Code=True80\r\nEqiName=Truex\r\nPrice=True50\r\n" << "Code=True80\r\nEqiName=True30\r\nPrice=False10\r\nNote=False10\r\n";
    // The Secret line takes position 0 without effect. Code's line is at position 1, so Code moves
    // behind EqiName.
    QTest::newRow("line of a hidden field is ignored but counts")
        << "Secret=True40\r\nCode=True80\r\n" << "EqiName=False30\r\nCode=True80\r\nPrice=False10\r\nNote=False10\r\n";
    // Bare LF breaks work. The unknown Gone line still takes position 1, so EqiName, on the third
    // line, moves to visual position 2.
    QTest::newRow("LF line breaks and an unknown field")
        << "Code=True80\nGone=True5\nEqiName=True30" << "Code=True80\r\nPrice=False10\r\nEqiName=True30\r\nNote=False10\r\n";
    QTest::newRow("a name twice: the first line gives the value, both move")
        << "Price=True50\r\nCode=True80\r\nPrice=True1\r\n" << "Price=True50\r\nEqiName=False30\r\nCode=True80\r\nNote=False10\r\n";
}

void TestGrid::layoutText()
{
    // Each row starts from a fresh grid, so no earlier layout carries over.
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    TEquipmentRows rows;
    TzwGridcx grid;
    grid.SetDataSet(&rows.DataSet());
    // The grid has no view columns until a layout is set.
    QCOMPARE(grid.ViewColumnCount(), 0);
    grid.SetLayout(stored);
    QCOMPARE(grid.Layout(), shown);
}

// A layout of 100,000 lines, most of them naming columns again, is applied in one pass over its
// lines: the header moves each column once at most instead of once a line.
void TestGrid::longLayoutText()
{
    TEquipmentRows rows;
    TzwGridcx grid;
    grid.SetDataSet(&rows.DataSet());
    // 4 lines followed by 33,332 blocks of 3 gives 100,000 lines. Only these first four lines
    // decide the result, since later lines name the same columns again or unknown Other fields.
    QString text = QStringLiteral("Note=True40\r\nPrice=False50\r\nEqiName=True60\r\nCode=True70\r\n");
    for (int i = 0; i < 33332; ++i)
        text += QStringLiteral("Code=True1\r\nEqiName=False2\r\nOther%1=True3\r\n").arg(i);
    // Counts the header's sectionMoved signals while the text is applied.
    QSignalSpy moves(grid.horizontalHeader(), &QHeaderView::sectionMoved);
    grid.SetLayout(text);
    QCOMPARE(grid.Layout(), QStringLiteral("Note=True40\r\nPrice=False50\r\nEqiName=True60\r\nCode=True70\r\n"));
    // With four view columns, at most four moves are allowed. A move per line would give about
    // 66,000.
    QVERIFY2(moves.size() <= grid.ViewColumnCount(), qPrintable(QString::number(moves.size())));
}

void TestGrid::layoutShowsColumns()
{
    TEquipmentRows rows;
    rows.fill();
    TzwGridcx grid;
    grid.SetDataSet(&rows.DataSet());
    grid.SetLayout(QStringLiteral("Code=True80\r\nEqiName=False64\r\n"));
    const QHeaderView *header = grid.horizontalHeader();
    // Logical header sections are indexed by field index, so the field's Index picks its section.
    const int code = rows.code->Index(), name = rows.name->Index();
    // Only Code is shown, because EqiName's line says False.
    QCOMPARE(visibleSections(header), 1);
    QVERIFY(!header->isSectionHidden(code));
    QCOMPARE(header->sectionSize(code), 80);
    QVERIFY(header->visualIndex(code) < header->visualIndex(name));
    // A hidden column kept its width for when it is shown, raised to a readable one.
    grid.SetViewColumnVisible(1, true);
    // 64 is the width stored for the hidden column, and 30 is the width declared for EqiName,
    // counted in average characters.
    QVERIFY(header->sectionSize(name) >= std::max(64, header->sectionSizeHint(name)));
    QVERIFY(header->sectionSize(name) >= 30 * grid.fontMetrics().averageCharWidth());
    // Re-sorting or re-reading the rows keeps the columns.
    const QString before = grid.Layout();
    rows.DataSet().SetSort(QStringLiteral("EqiName DESC"));
    // SetSort re-reads the rows in a new order, and the layout must survive it.
    QCOMPARE(grid.Layout(), before);
}

void TestGrid::layoutStorage()
{
    MessageRecorder boxes;
    TEquipmentRows rows;
    TzwGridcx grid;
    grid.SetDataSet(&rows.DataSet());
    // nothing stored and no default given: every visible field, so that no list opens empty
    QVERIFY(!grid.LoadLayout(100));
    // All four view fields are shown, and Secret stays out.
    QCOMPARE(visibleSections(grid.horizontalHeader()), 4);
    // nothing stored: the list's default
    grid.SetDefaultLayout(QStringLiteral("Price=True50\r\nCode=True60\r\nEqiName=False30\r\nNote=False10\r\n"));
    QVERIFY(!grid.LoadLayout(100));
    QCOMPARE(grid.Layout(), QStringLiteral("Price=True50\r\nCode=True60\r\nEqiName=False30\r\nNote=False10\r\n"));

    // Empty text rebuilds the hidden default layout, so view column 1 (EqiName) is the only one
    // shown when it is saved.
    grid.SetLayout(QString());
    grid.SetViewColumnVisible(1, true);
    QVERIFY(grid.SaveLayout(100));
    // The first save under key 100 inserts one row.
    QCOMPARE(syscolsRows(100), 1);
    grid.SetViewColumnWidth(1, 77);
    grid.MoveViewColumn(1, 0);
    QVERIFY(grid.SaveLayout(100));
    // A second save under the same key updates that row, so the count stays 1.
    QCOMPARE(syscolsRows(100), 1);

    TzwGridcx fresh;
    fresh.SetDataSet(&rows.DataSet());
    QVERIFY(fresh.LoadLayout(100));
    // A new grid reads back what was saved: EqiName at the front, shown and 77 wide. The others
    // keep their rebuilt values.
    QCOMPARE(fresh.Layout(), QStringLiteral("EqiName=True77\r\nCode=False20\r\nPrice=False10\r\nNote=False10\r\n"));
    // a stored layout wins over the default
    fresh.SetDefaultLayout(QStringLiteral("Price=True50\r\n"));
    QVERIFY(fresh.LoadLayout(100));
    QCOMPARE(fresh.Layout(), QStringLiteral("EqiName=True77\r\nCode=False20\r\nPrice=False10\r\nNote=False10\r\n"));

    // With two rows for one key, saving cannot tell which to update and adds a row.
    Database().Execute(QStringLiteral("insert into syscols (F02,F06) values (:Id, :S)"),
                       {DBParam(QStringLiteral("Id"), 100), DBParam(QStringLiteral("S"), QString())});
    QVERIFY(grid.SaveLayout(100));
    // The one saved row plus the inserted one makes two, and the save adds a third.
    QCOMPARE(syscolsRows(100), 3);
    // SaveLayout, LoadLayout and SetDefaultLayout show no message; only the Click commands report
    // to the user.
    QVERIFY(boxes.texts().isEmpty());
}

void TestGrid::commandsNeedRights()
{
    MessageRecorder boxes;
    TEquipmentRows rows;
    rows.fill();
    TzwGridcx grid;
    grid.SetDataSet(&rows.DataSet());
    // The tag is the key that SaveLayoutClick saves under, as syscolsRows(7) shows.
    grid.SetTag(7);
    grid.SetLayout(QStringLiteral("Code=True80\r\n"));

    grid.SaveLayoutClick();
    QCOMPARE(boxes.texts(), QStringList({"\r\n列样式保存成功.\t"}));
    QCOMPARE(syscolsRows(7), 1);

    // The clerk's rights string holds none of the rights numbers tried below.
    Database().Execute(QStringLiteral("insert into operator(LoginId,[Password],Name,Rights) values(:L,:P,:N,:R)"),
                       {DBParam(QStringLiteral("L"), QStringLiteral("clerk")), DBParam(QStringLiteral("P"), QStringLiteral("x")),
                        DBParam(QStringLiteral("N"), QStringLiteral("文员")), DBParam(QStringLiteral("R"), QStringLiteral(",1,"))});
    CurrentOperator().Load(QStringLiteral("clerk"));
    // Each command is paired with the right number its refusal message must contain.
    const std::pair<void (TzwGridcx::*)(), int> commands[] = {{&TzwGridcx::SaveLayoutClick, 10006},
                                                              {&TzwGridcx::PickColumnsClick, 10008},
                                                              {&TzwGridcx::SaveToExcelClick, 10004},
                                                              {&TzwGridcx::SaveToHtmlClick, 10004}};
    for (const auto &[command, right] : commands) {
        boxes.clear();
        // the missing right ends the command; the route shows its message
        TCommandRoute::RunCommand([&] { (grid.*command)(); });
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().constFirst().contains(QString::number(right)), qPrintable(boxes.texts().constFirst()));
    }
    // The refused SaveLayoutClick added no row beside the one saved as sa.
    QCOMPARE(syscolsRows(7), 1);
    // Tests run in declaration order, so the sa operator is restored for the tests after this one.
    CurrentOperator().Load(QStringLiteral("sa"));
}

void TestGrid::headerClickSorts()
{
    TEquipmentRows rows;
    rows.fill();
    TzwGridcx grid;
    grid.SetDataSet(&rows.DataSet());
    grid.SetLayout(QStringLiteral("Code=True80\r\nEqiName=True64\r\n"));
    grid.resize(400, 200);
    grid.show();
    // Mouse clicks reach the header only once the window is shown and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QHeaderView *header = grid.horizontalHeader();
    // Clicks 10 pixels into the section at half the header height, so the click lands inside the
    // section and not on a resize edge.
    auto clickHeader = [header](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 10, header->height() / 2));
    };
    auto firstCode = [&] { return rows.DataSet().CellText(0, rows.code); };

    // The first click sorts ascending, and a second click on the same column turns it to
    // descending. The codes compare as text: 002 < 007 < 010.
    clickHeader(rows.code->Index());
    QCOMPARE(rows.DataSet().Sort(), QStringLiteral("Code ASC"));
    QCOMPARE(firstCode(), QStringLiteral("002"));
    clickHeader(rows.code->Index());
    QCOMPARE(rows.DataSet().Sort(), QStringLiteral("Code DESC"));
    QCOMPARE(firstCode(), QStringLiteral("010"));

    // With column sorting off, a click on another column leaves the earlier sort as it was.
    grid.SetColumnSorting(false);
    clickHeader(rows.name->Index());
    QCOMPARE(rows.DataSet().Sort(), QStringLiteral("Code DESC"));
}

void TestGrid::sortCommand()
{
    MessageRecorder boxes;
    TzwGridcx grid;
    grid.SortClick();
    // Without a data set, SortClick reports a system error and returns.
    QCOMPARE(boxes.texts(), QStringList({"\r\n系统错误: 没有为TzwGridcx.DataSource指定DataSet对象,请与作者联系!\t"}));

    TEquipmentRows rows;
    grid.SetDataSet(&rows.DataSet());
    // A closed data set gets a prompt to open the data first.
    rows.DataSet().Close();
    boxes.clear();
    grid.SortClick();
    QCOMPARE(boxes.texts(), QStringList({"\r\n系统提示: 请先打开数据再操作!\t"}));

    rows.CreateDataSet();
    rows.fill();
    rows.DataSet().SetSort(QStringLiteral("Code DESC"));
    QString offered;
    // SortClick runs the dialog modally and blocks. This zero-delay timer fires inside the
    // dialog's event loop, reads the sort it was offered, sets a new one and confirms it.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<TSortFrm *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        offered = dialog->SortString();
        dialog->SetSortString(QStringLiteral("Price DESC,Code ASC"));
        dialog->OkBtn1()->click();
    });
    grid.SortClick();
    QCOMPARE(offered, QStringLiteral("Code DESC"));
    QCOMPARE(rows.DataSet().Sort(), QStringLiteral("Price DESC,Code ASC"));
    // Price DESC puts 007 (12.5) before 002 (3.0), and 010 has no price.
    QCOMPARE(rows.DataSet().CellText(0, rows.code), QStringLiteral("007"));
}

void TestGrid::currentRowFollows()
{
    TEquipmentRows rows;
    rows.fill();
    TzwGridcx grid;
    grid.SetDataSet(&rows.DataSet());
    grid.SetLayout(QStringLiteral("Code=True80\r\n"));
    QSignalSpy changes(&grid, &TzwGridcx::selectChanged);
    QCOMPARE(grid.RowCount(), 3);

    // Selecting view row 2 moves the data set to record 2 and emits selectChanged.
    grid.selectRow(2);
    QCOMPARE(rows.DataSet().RecNo(), 2);
    QCOMPARE(grid.SelectedCount(), 1);
    QVERIFY(!changes.isEmpty());
    // Moving the data set moves the grid's current row back to it, and the selection still holds
    // one row.
    rows.DataSet().SetRecNo(1);
    QCOMPARE(grid.currentIndex().row(), 1);
    QCOMPARE(grid.SelectedCount(), 1);
}

void TestGrid::excelExport()
{
    MessageRecorder boxes;
    UrlCatcher desktop;
    TEquipmentRows rows;
    rows.fill();
    TzwGridcx grid;
    grid.SetDataSet(&rows.DataSet());
    // The Secret line adds no column, so only two columns are exported and cell C1 does not exist.
    grid.SetLayout(QStringLiteral("EqiName=True64\r\nCode=True80\r\nSecret=True5\r\n"));
    const QString path = m_dir.filePath(QStringLiteral("列表.xlsx"));

    QVERIFY(grid.SaveToExcel(path));
    // Excel export opens the file at once without a question, so no message box appears.
    QCOMPARE(desktop.opened, QList<QUrl>({QUrl::fromLocalFile(path)}));
    QVERIFY(boxes.texts().isEmpty());

    const QString sheet = QString::fromUtf8(zipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    auto cell = [&sheet](const QString &ref) {
        // Matches an inline-string cell with its attributes in the order r, s, t. It captures the
        // style index and the text; cell returns -1 and an empty text when nothing matches.
        const QRegularExpression re(QStringLiteral("<c r=\"%1\" s=\"(\\d+)\" t=\"inlineStr\"><is><t[^>]*>([^<]*)</t></is></c>").arg(ref));
        const QRegularExpressionMatch m = re.match(sheet);
        return m.hasMatch() ? std::make_pair(m.captured(1).toInt(), m.captured(2)) : std::make_pair(-1, QString());
    };
    QCOMPARE(cell("A1").second, QStringLiteral("名称"));
    QCOMPARE(cell("B1").second, QStringLiteral("编码"));
    // Text is XML-escaped in the sheet, so the regular expression sees the entity forms.
    QCOMPARE(cell("A2").second, QStringLiteral("泵 &lt;A&amp;B&gt;"));
    // Row 1 holds the captions, so B4 is the third data row, code 010.
    QCOMPARE(cell("B4").second, QStringLiteral("010"));
    QCOMPARE(cell("C1").first, -1);
    // The code 007 is a text cell whose format is "@", so it keeps its leading zeros.
    const auto [style, code] = cell("B2");
    QCOMPARE(code, QStringLiteral("007"));
    const QString styles = QString::fromUtf8(zipEntry(path, QStringLiteral("xl/styles.xml")));
    const QString cellXfs = styles.section(QStringLiteral("<cellXfs"), 1).section(QStringLiteral("</cellXfs>"), 0, 0);
    // Splitting at "<xf " leaves the text before the first xf at index 0, so style s is piece s +
    // 1. numFmtId 49 is the built-in text format.
    const QString xf = cellXfs.split(QStringLiteral("<xf ")).value(style + 1);
    QVERIFY2(xf.contains(QStringLiteral("numFmtId=\"49\"")), qPrintable(xf));
}

void TestGrid::htmlExport()
{
    MessageRecorder boxes;
    UrlCatcher desktop;
    TEquipmentRows rows;
    rows.fill();
    TzwGridcx grid;
    grid.SetDataSet(&rows.DataSet());
    grid.SetLayout(QStringLiteral("Code=True80\r\nEqiName=True64\r\n"));
    const QString path = m_dir.filePath(QStringLiteral("list.html"));

    QVERIFY(grid.SaveToHtml(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Captions come in layout order. Every cell ends with &nbsp;, and the lines end with CRLF.
    const QString head = QStringLiteral("<html>\r\n<head>\r\n<title></title>\r\n</head>\r\n<body>\r\n<table>\r\n<tr>\r\n"
                                        "<td nowrap>编码&nbsp;</td>\r\n<td nowrap>名称&nbsp;</td>\r\n</tr>\r\n");
    const QString tail = QStringLiteral("</table>\r\n</body>\r\n</html>\r\n");
    // The file is written in the ANSI code page, so it is read back through FromAnsi.
    QCOMPARE(FromAnsi(file.readAll()),
             head
                 + QStringLiteral("<tr>\r\n<td nowrap>007&nbsp;</td>\r\n<td nowrap>泵 &lt;A&amp;B&gt;&nbsp;</td>\r\n</tr>\r\n"
                                  "<tr>\r\n<td nowrap>002&nbsp;</td>\r\n<td nowrap>&quot;阀&quot;&nbsp;</td>\r\n</tr>\r\n"
                                  "<tr>\r\n<td nowrap>010&nbsp;</td>\r\n<td nowrap>管&nbsp;</td>\r\n</tr>\r\n")
                 + tail);
    // The export asks whether to open the file and gives the record count. The recorder's default
    // answer accepts, so the file is opened.
    QCOMPARE(boxes.texts(), QStringList({"\r\n导出成功, 共 3 条记录,是否现在就打开?    "}));
    QCOMPARE(desktop.opened, QList<QUrl>({QUrl::fromLocalFile(path)}));

    // An empty list writes the header row only; declining leaves the file closed.
    TEquipmentRows none;
    grid.SetDataSet(&none.DataSet());
    grid.SetLayout(QStringLiteral("Code=True80\r\nEqiName=True64\r\n"));
    boxes.clear();
    boxes.answer = false;
    QVERIFY(grid.SaveToHtml(path));
    // The file is closed and reopened to read the new content.
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(FromAnsi(file.readAll()), head + tail);
    QCOMPARE(boxes.texts(), QStringList({"\r\n导出成功, 共 0 条记录,是否现在就打开?    "}));
    // The declined question adds no opened URL beside the first one.
    QCOMPARE(desktop.opened.size(), 1);
}

void TestGrid::unwritableExport()
{
    MessageRecorder boxes;
    UrlCatcher desktop;
    TEquipmentRows rows;
    rows.fill();
    TzwGridcx grid;
    grid.SetDataSet(&rows.DataSet());
    grid.SetLayout(QStringLiteral("Code=True80\r\n"));

    // The missing subdirectory is never created, so each write must fail.
    for (const QString &name : {QStringLiteral("missing/out.xlsx"), QStringLiteral("missing/out.html")}) {
        boxes.clear();
        const QString path = m_dir.filePath(name);
        const bool written = name.endsWith(QLatin1String("xlsx")) ? grid.SaveToExcel(path) : grid.SaveToHtml(path);
        QVERIFY(!written);
        QCOMPARE(boxes.shown.size(), 1);
        // Failure is reported in a plain message, not a question, and nothing is opened.
        QVERIFY(!boxes.shown.constFirst().question);
        QVERIFY2(boxes.texts().constFirst().startsWith(QStringLiteral("\r\n导出失败, 无法写入文件 ")), qPrintable(boxes.texts().constFirst()));
        QVERIFY(!QFile::exists(path));
    }
    QVERIFY(desktop.opened.isEmpty());
}

QTEST_MAIN(TestGrid)
#include "tst_zwgridcx.moc"
