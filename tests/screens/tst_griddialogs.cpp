/*
 * Tests two grid dialogs: a sort dialog that lists a dataset's sortable fields and builds a sort
 * string, and a column chooser that edits a TzwGridcx layout string. The helpers read a grid
 * column as one comma-joined string, and they drive the dialog's StringGrid1 with clicks, double
 * clicks and drags aimed at row centres. The sort tests load fields from TSortRows and check the
 * labels, the direction cells and SortString. The chooser tests build a ChooserFixture, toggle and
 * reorder rows, then compare the grid's Layout after OK or Cancel.
 */
#include "screens/cxvisiblefrm.h"
#include "screens/sortfrm.h"
#include "screens/zwgridcx.h"
#include "widgets/zwstringgrid.h"

#include "data/clientdataset.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>
#include <memory>

namespace {

// Sortable Code, Name and the hidden Secret; a memo, a blob and a lookup that are not sortable.
class TSortRows : public TZwClientDataSet {
public:
    TSortRows()
    {
        AddField(TFieldKind::String, QStringLiteral("Code"), QStringLiteral("编码"));
        AddField(TFieldKind::String, QStringLiteral("Name"), QStringLiteral("名称"));
        // The false argument does not keep Secret out of the sort list: sortLists expects its
        // label 密 third.
        AddField(TFieldKind::String, QStringLiteral("Secret"), QStringLiteral("密"), false);
        AddField(TFieldKind::Memo, QStringLiteral("Remark"), QStringLiteral("备注"));
        AddField(TFieldKind::Blob, QStringLiteral("Photo"), QStringLiteral("照片"));
        // A lookup keyed on Code whose function returns an empty QVariant, so sortLists can check
        // that lookups are not offered.
        DataSet().AddLookupField(TFieldKind::String, QStringLiteral("DeptName"), QStringLiteral("部门"), QStringLiteral("Code"),
                                 [](const QVariant &) { return QVariant(); });
        // Every field, the lookup included, is added before the dataset is created.
        CreateDataSet();
    }
};

// Both dialogs name their list grid StringGrid1, so one lookup serves the sort and chooser tests.
TzwStringGrid *gridOf(QWidget *dialog) { return dialog->findChild<TzwStringGrid *>(QStringLiteral("StringGrid1")); }

// Joins cell c of every row, so three rows with empty direction cells read ",,", and a grid with
// no rows reads as an empty string.
QString column(const TzwStringGrid *grid, int c)
{
    QStringList cells;
    for (int row = 0; row < grid->rowCount(); ++row)
        cells << grid->Cell(c, row);
    return cells.join(QLatin1Char(','));
}

// The centre of the row's first-column cell, in viewport coordinates, which is where every mouse
// helper aims.
QPoint rowPoint(const TzwStringGrid *grid, int row) { return grid->visualRect(grid->model()->index(row, 0)).center(); }

void clickRow(TzwStringGrid *grid, int row) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rowPoint(grid, row)); }

// Clicks first so the row is current, then double-clicks and releases at the same point.
void doubleClickRow(TzwStringGrid *grid, int row)
{
    clickRow(grid, row);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rowPoint(grid, row));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, rowPoint(grid, row));
}

// Press, one move and release, with no steps in between, are enough to start and drop a row drag.
void dragRow(TzwStringGrid *grid, int from, int to)
{
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, rowPoint(grid, from));
    QTest::mouseMove(grid->viewport(), rowPoint(grid, to));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, rowPoint(grid, to));
}

// A grid over Code, Name and Price with Code and Price shown.
struct ChooserFixture {
    ChooserFixture()
    {
        rows.AddField(TFieldKind::String, QStringLiteral("Code"), QStringLiteral("编码"));
        rows.AddField(TFieldKind::String, QStringLiteral("Name"), QStringLiteral("名称"));
        rows.AddField(TFieldKind::Float, QStringLiteral("Price"), QStringLiteral("价格"));
        rows.CreateDataSet();
        grid.SetDataSet(&rows.DataSet());
        grid.SetLayout(Shown);
    }
    // Each line is Field=VisibleWidth in column order; Name=False60 keeps Name hidden at width 60,
    // and the trailing \r\n is part of what Layout returns.
    static inline const QString Shown = QStringLiteral("Code=True80\r\nName=False60\r\nPrice=True50\r\n");
    TZwClientDataSet rows;
    TzwGridcx grid;
};

} // namespace

// QtTest runs private slots in declaration order and pairs sortStringWrite_data with
// sortStringWrite.
class TestGridDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // First: the chooser remembers its size for the rest of the session.
    void chooserFitsItsRowsAndRemembersItsSize();
    void sortLists();
    void sortStringWrite_data();
    void sortStringWrite();
    void doubleClickCycles();
    void buttonsMoveRows();
    void draggedRowKeepsItsField();
    void chooserOkApplies();
    void chooserCancelKeeps();
    void chooserDragReorders();
    void shownColumnIsReadable();
};

// Memo, blob and lookup fields are left out, so a dataset of only a memo and a blob gives zero
// rows; a fresh dialog's SortString is empty either way.
void TestGridDialogs::sortLists()
{
    TSortRows rows;
    TSortFrm dialog;
    dialog.LoadFields(rows.DataSet());
    QCOMPARE(column(gridOf(&dialog), 0), QStringLiteral("编码,名称,密"));
    QCOMPARE(dialog.SortString(), QString());

    TZwClientDataSet bare;
    bare.AddField(TFieldKind::Memo, QStringLiteral("Remark"), QStringLiteral("备注"));
    bare.AddField(TFieldKind::Blob, QStringLiteral("Photo"), QStringLiteral("照片"));
    bare.CreateDataSet();
    TSortFrm empty;
    empty.LoadFields(bare.DataSet());
    QCOMPARE(gridOf(&empty)->rowCount(), 0);
    QCOMPARE(empty.SortString(), QString());
}

// Named fields move to the top in sort-string order and the rest follow in field order, so "secret
// DESC" lists 密,编码,名称. Only exact ASC and DESC get the 升序 and 降序 labels. The unknown Gone still
// takes slot 0, so Name fills it and Code lands second.
void TestGridDialogs::sortStringWrite_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("labels");
    QTest::addColumn<QString>("directions");

    QTest::newRow("two keys") << "Name ASC,Code DESC" << "Name ASC,Code DESC" << "名称,编码,密" << "升序,降序,";
    QTest::newRow("empty") << "" << "" << "编码,名称,密" << ",,";
    QTest::newRow("field names in any case") << "secret DESC" << "Secret DESC" << "密,编码,名称" << "降序,,";
    QTest::newRow("unknown field skipped, position still counts") << "Gone ASC,Code DESC" << "Code DESC" << "名称,编码,密" << ",降序,";
    QTest::newRow("other direction word kept, label unchanged") << "Code desc" << "Code desc" << "编码,名称,密" << ",,";
    QTest::newRow("single trailing word ignored") << "Name ASC,Code" << "Name ASC" << "名称,编码,密" << "升序,,";
    QTest::newRow("quoted name and blanks") << " \"Name\"  ASC , Code DESC" << "Name ASC,Code DESC" << "名称,编码,密" << "升序,降序,";
}

// Each row loads fresh fields, then checks the read-back string, the labels and the direction
// column.
void TestGridDialogs::sortStringWrite()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    QFETCH(QString, labels);
    QFETCH(QString, directions);
    TSortRows rows;
    TSortFrm dialog;
    dialog.LoadFields(rows.DataSet());
    dialog.SetSortString(text);
    QCOMPARE(dialog.SortString(), read);
    QCOMPARE(column(gridOf(&dialog), 0), labels);
    QCOMPARE(column(gridOf(&dialog), 1), directions);
}

// Row 1 is Name; three double clicks cycle none, ASC, DESC and back to none, leaving the original
// order and no directions.
void TestGridDialogs::doubleClickCycles()
{
    TSortRows rows;
    TSortFrm dialog;
    dialog.LoadFields(rows.DataSet());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TzwStringGrid *grid = gridOf(&dialog);

    const QStringList expected{"Name ASC", "Name DESC", ""};
    for (const QString &text : expected) {
        doubleClickRow(grid, 1);
        QCOMPARE(dialog.SortString(), text);
    }
    QCOMPARE(column(grid, 0), QStringLiteral("编码,名称,密"));
    QCOMPARE(column(grid, 1), QStringLiteral(",,"));
}

void TestGridDialogs::buttonsMoveRows()
{
    TSortRows rows;
    TSortFrm dialog;
    dialog.LoadFields(rows.DataSet());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TzwStringGrid *grid = gridOf(&dialog);
    auto *up = dialog.findChild<QPushButton *>(QStringLiteral("UpBtn1"));
    auto *down = dialog.findChild<QPushButton *>(QStringLiteral("DownBtn1"));
    QVERIFY(!up->isEnabled() && down->isEnabled());

    // Two double clicks give Code DESC and one gives Name ASC, so the string reads Code DESC,Name
    // ASC with Up enabled on row 1.
    doubleClickRow(grid, 0);
    doubleClickRow(grid, 0);
    doubleClickRow(grid, 1);
    QCOMPARE(dialog.SortString(), QStringLiteral("Code DESC,Name ASC"));
    QVERIFY(up->isEnabled());
    // Moving Name up reorders the sort string, puts the current cell on the direction column of
    // row 0 and disables Up at the top.
    up->click();
    QCOMPARE(dialog.SortString(), QStringLiteral("Name ASC,Code DESC"));
    QCOMPARE(column(grid, 1), QStringLiteral("升序,降序,"));
    QCOMPARE(grid->currentRow(), 0);
    QCOMPARE(grid->currentColumn(), 1);
    QVERIFY(!up->isEnabled() && down->isEnabled());

    // Two Down clicks move Name past Secret to the last row; Secret has no direction, so it is
    // left out of the string, and Down is now disabled.
    down->click();
    down->click();
    QCOMPARE(column(grid, 0), QStringLiteral("编码,密,名称"));
    QCOMPARE(dialog.SortString(), QStringLiteral("Code DESC,Name ASC"));
    QVERIFY(up->isEnabled() && !down->isEnabled());
}

void TestGridDialogs::draggedRowKeepsItsField()
{
    TSortRows rows;
    TSortFrm dialog;
    dialog.LoadFields(rows.DataSet());
    dialog.SetSortString(QStringLiteral("Code ASC"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TzwStringGrid *grid = gridOf(&dialog);

    // Dragging Secret to the top moves its field with it, so the double click on row 0 sorts
    // Secret while Code keeps its ASC on row 1.
    dragRow(grid, 2, 0);
    QCOMPARE(column(grid, 0), QStringLiteral("密,编码,名称"));
    doubleClickRow(grid, 0);
    QCOMPARE(dialog.SortString(), QStringLiteral("Secret ASC,Code ASC"));
}

void TestGridDialogs::chooserOkApplies()
{
    ChooserFixture f;
    TcxVisibleFrm dialog(&f.grid);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TzwStringGrid *list = gridOf(&dialog);
    QCOMPARE(column(list, 0), QStringLiteral("编码,名称,价格"));
    // √ marks shown columns; clicking a row toggles it, and OK writes every column as False while
    // keeping the widths.
    QCOMPARE(column(list, 1), QStringLiteral("√,,√"));

    clickRow(list, 0);
    clickRow(list, 2);
    QCOMPARE(column(list, 1), QStringLiteral(",,"));
    dialog.OkBtn1()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f.grid.Layout(), QStringLiteral("Code=False80\r\nName=False60\r\nPrice=False50\r\n"));
}

void TestGridDialogs::chooserCancelKeeps()
{
    ChooserFixture f;
    TcxVisibleFrm dialog(&f.grid);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TzwStringGrid *list = gridOf(&dialog);
    clickRow(list, 1);
    // Neither the toggle nor the drag reaches the grid once Cancel is pressed.
    dragRow(list, 2, 0);
    dialog.CancelBtn1()->click();
    QCOMPARE(f.grid.Layout(), ChooserFixture::Shown);
}

void TestGridDialogs::chooserDragReorders()
{
    ChooserFixture f;
    TcxVisibleFrm dialog(&f.grid);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TzwStringGrid *list = gridOf(&dialog);
    // Price is dragged to the top and row 2, now Name, is clicked to show it. Only the start of
    // Name's line is compared, because showing a column can widen it.
    dragRow(list, 2, 0);
    clickRow(list, 2);
    QCOMPARE(column(list, 0), QStringLiteral("价格,编码,名称"));
    QCOMPARE(column(list, 1), QStringLiteral("√,√,√"));
    dialog.OkBtn1()->click();
    const QStringList lines = f.grid.Layout().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.mid(0, 2), QStringList({"Price=True50", "Code=True80"}));
    QVERIFY(lines[2].startsWith(QStringLiteral("Name=True")));
}

void TestGridDialogs::chooserFitsItsRowsAndRemembersItsSize()
{
    const int screenHeight = QGuiApplication::primaryScreen()->availableGeometry().height();
    // a grid of as many columns as the equipment list has: more rows than the screen holds
    TZwClientDataSet rows;
    QString layout;
    // Fifty-two fields give more rows than the screen holds.
    for (int i = 0; i < 52; ++i) {
        rows.AddField(TFieldKind::String, QStringLiteral("F%1").arg(i), QStringLiteral("字段%1").arg(i));
        layout += QStringLiteral("F%1=True40\r\n").arg(i);
    }
    rows.CreateDataSet();
    TzwGridcx many;
    many.SetDataSet(&rows.DataSet());
    many.SetLayout(layout);
    TcxVisibleFrm tall(&many);
    QVERIFY(tall.height() <= screenHeight);
    // The window is capped at the available height but kept at 80% of it or more; on a 1000-pixel
    // screen the integer bound is 800.
    QVERIFY(tall.height() >= screenHeight * 8 / 10);

    // a few rows: every row shows without scrolling, the window no taller than that
    ChooserFixture f;
    auto dialog = std::make_unique<TcxVisibleFrm>(&f.grid);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    TzwStringGrid *list = gridOf(dialog.get());
    QCOMPARE(list->verticalScrollBar()->maximum(), 0);
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    // Three rows of about 22 pixels plus 40 of slack make 106: the viewport stays below that and
    // shows no scroll bar.
    QVERIFY(list->viewport()->height() < 3 * 22 + 40);

    // The size set here is kept after Cancel, and the next chooser for the same grid opens at it.
    dialog->resize(dialog->width() + 30, 400);
    const QSize left = dialog->size();
    dialog->CancelBtn1()->click();
    TcxVisibleFrm again(&f.grid);
    QCOMPARE(again.size(), left);
}

void TestGridDialogs::shownColumnIsReadable()
{
    ChooserFixture f;
    // Name hidden at its field size read as pixels, Price shown narrow by the user
    f.grid.SetLayout(QStringLiteral("Code=False300\r\nName=False10\r\nPrice=True5\r\n"));
    QCOMPARE(f.grid.ViewColumnWidth(1), 10);
    QCOMPARE(f.grid.ViewColumnWidth(2), 5);
    TcxVisibleFrm dialog(&f.grid);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Clicking rows 0 and 1 shows Code and Name, while Price, shown already, is left as it is.
    clickRow(gridOf(&dialog), 0);
    clickRow(gridOf(&dialog), 1);
    dialog.OkBtn1()->click();
    // raised to its caption's width and to its 20 characters
    const int name = f.grid.ViewColumnWidth(1);
    // A newly shown column is widened to its header's hint and to 20 average characters, while
    // Code's wider 300 and the already shown Price's 5 stay unchanged.
    QVERIFY(name >= f.grid.horizontalHeader()->sectionSizeHint(1));
    QVERIFY(name >= 20 * f.grid.fontMetrics().averageCharWidth());
    // a wider stored width is kept, and so is the width of a column that was shown already
    QCOMPARE(f.grid.ViewColumnWidth(0), 300);
    QCOMPARE(f.grid.ViewColumnWidth(2), 5);
    QCOMPARE(f.grid.Layout(), QStringLiteral("Code=True300\r\nName=True%1\r\nPrice=True5\r\n").arg(name));
}

// Creates the application, runs every slot, and the moc include builds the Q_OBJECT class declared
// in this file.
QTEST_MAIN(TestGridDialogs)
#include "tst_griddialogs.moc"
