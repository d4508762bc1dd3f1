// engines: sqlite postgres
#include "assetfile/assetfilemodule.h"
#include "assetfile/assetfilesets.h"
#include "assetfile/assetfilestore.h"
#include "assetfile/picturepage.h"

#include "admin/operator.h"
#include "data/keyvaluekeys.h"
#include "data/schema.h"
#include "ledger/coderight.h"
#include "ledger/equipmentset.h"
#include "ledger/newid.h"
#include "screens/covercolumn.h"
#include "screens/cxvisiblefrm.h"
#include "screens/eqicovers.h"
#include "screens/eqieditfra.h"
#include "screens/eqilistfrm.h"
#include "screens/eqipickfrm.h"
#include "screens/eqipage.h"
#include "screens/equipmentgrid.h"
#include "screens/signinnotice.h"
#include "widgets/zwstringgrid.h"
#include "childwidget.h"
#include "databasetest.h"
#include "records.h"
#include "testimages.h"

#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>

namespace {


int addPicture(int eqiId, const QColor &colour)
{
    return TAssetFileStore::AddPictures({{eqiId, colour.name(), FilledImage(colour)}}).constFirst().Id;
}

// The colour in the middle of what a picture shows, by its strongest part (JPEG blurs it).
QString colourAt(const QImage &image, const QPoint &at)
{
    const QColor c = image.pixelColor(at);
    if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
        return QStringLiteral("red");
    if (c.green() > 150 && c.red() < 100 && c.blue() < 100)
        return QStringLiteral("green");
    if (c.blue() > 150 && c.red() < 100 && c.green() < 100)
        return QStringLiteral("blue");
    return c.name();
}

QString shownCover(const TEqiEditFra *editor)
{
    const QLabel *cover = editor->CoverImage();
    if (cover->pixmap().isNull())
        return QStringLiteral("none");
    const QImage image = cover->pixmap().toImage();
    return colourAt(image, image.rect().center());
}

int columnPosition(const TzwGridcx *grid, const QString &field)
{
    for (int position = 0; position < grid->ViewColumnCount(); ++position)
        if (grid->ViewColumnField(position) == field)
            return position;
    return -1;
}

} // namespace

class TestCovers : public DatabaseTest {
    Q_OBJECT

    void signIn()
    {
        CurrentOperator().Load(QStringLiteral("sa"));
        TCodeRightSet::LoadCodeRights(QStringLiteral("sa"));
        TSignInNotice::Instance().Notify();
    }

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        RegisterAssetFileModule();
    }
    void cleanupTestCase()
    {
        EqiPages::Clear();
        TEqiCovers::Instance().Clear();
        DatabaseTest::cleanupTestCase();
    }
    void init()
    {
        DatabaseTest::init();
        m_db->Recreate();
        LoadSession();
        signIn();
        TEqiCovers::Instance().Register(QStringLiteral("图片"), CoverThumbs);
    }

    // The editor's header shows the cover of the equipment it shows, follows it through the
    // list, shows nothing (not even a frame) for one without a cover, follows a cover chosen,
    // added or deleted on the pictures page, and a click on it brings that page to the front.
    // A database before the upgrade has no covers to show.
    void editorHeader()
    {
        const int red = StoreEquipment(QStringLiteral("E0001"));
        StoreEquipment(QStringLiteral("E0002"));
        const int blue = StoreEquipment(QStringLiteral("E0003"));
        addPicture(red, Qt::red);
        addPicture(blue, Qt::blue);

        TEqiListFrm window;
        window.resize(1000, 700);
        window.show();
        QVERIFY(window.ResultSet().Query().Locate(QStringLiteral("Code"), QStringLiteral("E0001")));
        window.EditAction1Execute();
        TEqiEditFra *editor = window.Editor();
        QCOMPARE(shownCover(editor), QStringLiteral("red"));
        QVERIFY(editor->CoverImage()->pixmap().width() <= TEqiEditFra::CoverSize.width());
        editor->NextClick();
        QCOMPARE(editor->CurrentRecord().Code, QStringLiteral("E0002"));
        QCOMPARE(shownCover(editor), QStringLiteral("none"));
        editor->NextClick();
        QCOMPARE(shownCover(editor), QStringLiteral("blue"));
        editor->PriorClick();
        editor->PriorClick();
        QCOMPARE(shownCover(editor), QStringLiteral("red"));
        editor->NextClick();
        editor->NextClick();

        QTest::mouseClick(editor->CoverImage(), Qt::LeftButton, {}, editor->CoverImage()->rect().center());
        auto *page = qobject_cast<TPicturePage *>(editor->TabControl1()->currentWidget());
        QVERIFY(page);
        QCOMPARE(editor->TabControl1()->tabText(editor->TabControl1()->currentIndex()), QStringLiteral("图片"));
        QCOMPARE(page->Grid()->RowCount(), 1);

        const int green = addPicture(blue, Qt::green);
        QCOMPARE(shownCover(editor), QStringLiteral("blue"));
        page->SetEquipment(editor->CurrentRecord());
        QVERIFY(page->Set().Query().Locate(QStringLiteral("Id"), green));
        Child<QPushButton>(page, "btnCover")->click();
        QCOMPARE(shownCover(editor), QStringLiteral("green"));
        page->DeleteBtn()->click();
        QCOMPARE(shownCover(editor), QStringLiteral("blue"));
        QVERIFY(!editor->Modified());

        // a database not upgraded yet
        m_boxes.clear();
        editor->TabControl1()->setCurrentIndex(0);
        Database().Execute(QStringLiteral("update keyvalue set [Value]=:V where KeyId=:K"),
                           {DBParam(QStringLiteral("V"), QString::number(TDbDef::NewestVersion() - 1)),
                            DBParam(QStringLiteral("K"), KeyValueKey::SchemaVersion)});
        editor->PriorClick();
        editor->NextClick();
        QCOMPARE(editor->CurrentRecord().Code, QStringLiteral("E0003"));
        QCOMPARE(shownCover(editor), QStringLiteral("none"));
        QVERIFY(m_boxes.shown.isEmpty());
    }

    // A picture's small copy is kept in a row of its own, not in the picture's row. A copy an
    // earlier version kept in the picture's row is still shown; a copy made from a picture that
    // another program replaced is not, and the pictures page makes a new one. The copies go with
    // the equipment.
    void thumbsApartFromPictures()
    {
        const int eqi = StoreEquipment(QStringLiteral("E0001"));
        const int picture = addPicture(eqi, Qt::red);
        auto cover = [eqi] {
            const QByteArray thumb = CoverThumbs({eqi}).value(eqi);
            const QImage image = QImage::fromData(thumb);
            return image.isNull() ? QStringLiteral("none") : colourAt(image, image.rect().center());
        };
        auto thumbRows = [] { return ScalarValue(Database(), QStringLiteral("select count(*) from eqithumb")).toInt(); };
        const TDBParameters id = {DBParam(QStringLiteral("Id"), picture)};
        QCOMPARE(cover(), QStringLiteral("red"));
        QCOMPARE(thumbRows(), 1);
        QVERIFY(ScalarValue(Database(), QStringLiteral("select Thumb from eqimages where Id=:Id"), id).isNull());

        // kept in the picture's row by an earlier version
        Database().Execute(QStringLiteral("delete from eqithumb"));
        Database().Execute(QStringLiteral("update eqimages set Thumb=:Thumb where Id=:Id"),
                           {DBParam(QStringLiteral("Thumb"), FilledImage(Qt::blue)), DBParam(QStringLiteral("Id"), picture)});
        QCOMPARE(cover(), QStringLiteral("blue"));
        TAssetFileStore::SaveThumb(picture, FilledImage(Qt::red));
        QCOMPARE(cover(), QStringLiteral("red"));

        // another program puts another picture in its place, without a small copy
        Database().Execute(QStringLiteral("update eqimages set ImageData=:Image, Thumb=null where Id=:Id"),
                           {DBParam(QStringLiteral("Image"), FilledImage(Qt::green, QSize(80, 60))), DBParam(QStringLiteral("Id"), picture)});
        QCOMPARE(cover(), QStringLiteral("none"));
        {
            REquipment rec;
            QVERIFY(TEquipmentCustomSet::FindRec(eqi, rec));
            TPicturePage page;
            page.SetEquipment(rec);
            page.show();
            QCOMPARE(page.Strip()->count(), 1);
        }
        QCOMPARE(cover(), QStringLiteral("green"));
        QCOMPARE(thumbRows(), 1);

        TEquipmentSet set;
        set.OpenById(eqi);
        QVERIFY(set.DeleteCurrent());
        QCOMPARE(thumbRows(), 0);
    }

    // The column "封面" is off until the user shows it in the column chooser; then the covers
    // of the rows on screen are read, once each, in one batch by Id, and drawn in taller rows;
    // scrolling reads only the rows that come into view; a cover changed here is read again
    // alone, one changed by another workstation once its commit is heard of, and all of them
    // when the list is read again;
    // the column stays on with the saved layout (in the picker too, which shares it) and the
    // rows shrink when it is hidden.
    void ledgerColumn()
    {
        Database().Execute(QStringLiteral("delete from eqimages"));
        for (int i = 1; i <= 150; ++i)
            Database().Execute(QStringLiteral("insert into equipments(Id,Code,EqiName) values(:Id,:Code,:Name)"),
                               {DBParam(QStringLiteral("Id"), i), DBParam(QStringLiteral("Code"), QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0'))),
                                DBParam(QStringLiteral("Name"), QStringLiteral("铣床"))});
        Database().Execute(QStringLiteral("insert into eqimages(Id,EqiId,Title,IsCover,Thumb) select Id,Id,Code,:Yes,:Thumb from equipments"),
                           {DBParam(QStringLiteral("Yes"), true), DBParam(QStringLiteral("Thumb"), FilledImage(Qt::red))});
        QList<int> asked;
        TEqiCovers::Instance().Register(QStringLiteral("图片"), [&asked](const QList<int> &ids) {
            asked += ids;
            return CoverThumbs(ids);
        });

        TEqiListFrm window;
        window.resize(900, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TEquipmentGrid *grid = window.Grid();
        const int plainHeight = grid->verticalHeader()->defaultSectionSize();
        const int position = columnPosition(grid, QStringLiteral("Cover"));
        QVERIFY(position >= 0);
        QCOMPARE(grid->ViewColumnCaption(position), QStringLiteral("封面"));
        QVERIFY(!grid->ViewColumnVisible(position));
        QTest::qWait(50);
        QVERIFY(asked.isEmpty());

        {
            TcxVisibleFrm chooser(grid);
            chooser.show();
            QVERIFY(QTest::qWaitForWindowExposed(&chooser));
            auto *list = chooser.findChild<TzwStringGrid *>(QStringLiteral("StringGrid1"));
            int row = 0;
            while (row < list->rowCount() && list->Cell(0, row) != QStringLiteral("封面"))
                ++row;
            QVERIFY(row < list->rowCount());
            // marked, and dragged to the front
            const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseMove(list->viewport(), list->visualRect(list->model()->index(0, 0)).center());
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
            chooser.OkBtn1()->click();
        }
        QCOMPARE(columnPosition(grid, QStringLiteral("Cover")), 0);
        const int shownAt = 0;
        QVERIFY(grid->ViewColumnVisible(shownAt));
        QCOMPARE(grid->verticalHeader()->defaultSectionSize(), TCoverColumn::Side + 4);
        QTRY_VERIFY(!asked.isEmpty());
        QCOMPARE(window.Covers()->Reads(), 1);
        auto idsOnScreen = [&] {
            QSet<int> ids;
            const int last = grid->rowAt(grid->viewport()->height() - 1);
            for (int row = grid->rowAt(0); row <= (last < 0 ? grid->RowCount() - 1 : last); ++row)
                ids << window.ResultSet().Query().CellValue(row, window.ResultSet().IdFld).toInt();
            return ids;
        };
        QCOMPARE(QSet<int>(asked.cbegin(), asked.cend()), idsOnScreen());
        QVERIFY(asked.size() < 20);
        const int coverSection = window.ResultSet().Query().FieldByName(QStringLiteral("Cover"))->Index();
        auto drawnAt = [&](int row) {
            grid->viewport()->repaint();
            return colourAt(grid->viewport()->grab().toImage(), grid->visualRect(grid->model()->index(row, coverSection)).center());
        };
        QCOMPARE(drawnAt(grid->rowAt(0)), QStringLiteral("red"));

        grid->scrollToBottom();
        QTRY_COMPARE(window.Covers()->Reads(), 2);
        QCOMPARE(QSet<int>(asked.cbegin(), asked.cend()).size(), asked.size());
        QVERIFY(idsOnScreen().subtract(QSet<int>(asked.cbegin(), asked.cend())).isEmpty());
        QVERIFY(asked.size() < 40);

        // a changed cover is read again, alone
        const int lastRow = grid->RowCount() - 1;
        const int lastId = window.ResultSet().Query().CellValue(lastRow, window.ResultSet().IdFld).toInt();
        const int green = addPicture(lastId, Qt::green);
        TAssetFileStore::SetCover(lastId, green);
        const qsizetype before = asked.size();
        QTRY_COMPARE(asked.size(), before + 1);
        QCOMPARE(asked.constLast(), lastId);
        QTRY_COMPARE(drawnAt(lastRow), QStringLiteral("green"));

        // and one changed by another workstation, heard of at its commit
        const int otherRow = lastRow - 1;
        const int otherId = window.ResultSet().Query().CellValue(otherRow, window.ResultSet().IdFld).toInt();
        {
            std::unique_ptr<TDatabase> other = m_db->OpenSecond();
            TTransaction t(*other);
            other->Execute(QStringLiteral("update eqimages set Thumb=:Thumb where EqiId=:EqiId"),
                           {DBParam(QStringLiteral("Thumb"), FilledImage(Qt::blue)), DBParam(QStringLiteral("EqiId"), otherId)});
            other->NoteChange(QStringLiteral("eqimages"), otherId);
            t.Commit();
        }
        QTRY_COMPARE(drawnAt(otherRow), QStringLiteral("blue"));

        // the list read again reads its covers again
        const int readsBefore = window.Covers()->Reads();
        window.RefreshAction1()->trigger();
        QTRY_COMPARE(window.Covers()->Reads(), readsBefore + 1);

        QVERIFY(grid->SaveLayout(TEquipmentGrid::LayoutKey));
        {
            TEqiListFrm again;
            QVERIFY(again.Grid()->ViewColumnVisible(shownAt));
            QCOMPARE(again.Grid()->verticalHeader()->defaultSectionSize(), TCoverColumn::Side + 4);
            // the picker shares the layout, and keeps the column when it saves it
            TEqiPickFrm picker;
            QVERIFY(picker.Grid()->Layout().startsWith(QStringLiteral("Cover=True")));
        }
        grid->SetViewColumnVisible(shownAt, false);
        QCOMPARE(grid->verticalHeader()->defaultSectionSize(), plainHeight);
        const qsizetype hidden = asked.size();
        grid->scrollToTop();
        QTest::qWait(50);
        QCOMPARE(asked.size(), hidden);
    }
};

QTEST_MAIN(TestCovers)
#include "tst_covers.moc"
