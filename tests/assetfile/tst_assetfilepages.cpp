// engines: sqlite postgres
#include "assetfile/accessorypage.h"
#include "assetfile/assetfilemodule.h"
#include "assetfile/assetfilestore.h"
#include "assetfile/checkuppage.h"
#include "assetfile/eqifilepage.h"
#include "assetfile/picturepage.h"

#include "admin/operator.h"
#include "data/errors.h"
#include "data/recordset.h"
#include "ledger/cleardata.h"
#include "ledger/equipmentset.h"
#include "ledger/newid.h"
#include "screens/eqieditfra.h"
#include "screens/zwgridcx.h"
#include <QTabWidget>
#include "childwidget.h"
#include "databasetest.h"
#include "dialogdriver.h"
#include "shellrecorder.h"
#include "testimages.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QDateEdit>
#include <QLineEdit>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include "widgets/commandroute.h"
#include <QTest>

namespace {

// Reads one value through the shared test connection.
QVariant scalar(const QString &sql) { return ScalarValue(Database(), sql); }

// The record is returned after StoreRec, so later queries can use its Id; throwing aborts a caller
// such as initTestCase.
REquipment storedEquipment(const QString &code)
{
    REquipment rec;
    rec.Code = code;
    rec.EqiName = QStringLiteral("车床");
    rec.ChkAcpt = QStringLiteral("未验收");
    if (!TEquipmentCustomSet::StoreRec(rec))
        throw Exception(QStringLiteral("equipment not stored"));
    return rec;
}

void setText(QDialog *dlg, const char *name, const QString &text)
{
    // When no line edit has the name, the text goes to the combo box's edit field.
    if (auto *edit = dlg->findChild<QLineEdit *>(QLatin1String(name)))
        edit->setText(text);
    else
        Child<QComboBox>(dlg, name)->setEditText(text);
}

// One step that fills the named fields and presses OK.
DialogDriver::Step fill(const QList<std::pair<const char *, QString>> &values)
{
    // Fields are set in the given order, then the dialog is accepted.
    return [values](QDialog *dlg) {
        for (const auto &[name, text] : values)
            setText(dlg, name, text);
        dlg->accept();
    };
}

DialogDriver::Step checkOn(const QDate &date, const QString &result)
{
    // Sets the date and the result on the check editor, then accepts it.
    return [date, result](QDialog *dlg) {
        Child<QDateEdit>(dlg, "edtCheckDate")->setDate(date);
        setText(dlg, "cbxChkAcpt", result);
        dlg->accept();
    };
}


} // namespace

class TestAssetFilePages : public DatabaseTest {
    Q_OBJECT
    REquipment m_eqi;
    QTemporaryDir m_dir;

    // Writes a fixture into the test's temporary folder and returns its full path; a failed or
    // short write ends the run.
    QString file(const QString &name, const QByteArray &bytes)
    {
        QFile f(m_dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("fixture not written");
        return f.fileName();
    }
    int pictures() { return scalar(QStringLiteral("select count(*) from eqimages")).toInt(); }
    QString cover()
    {
        // True is bound as a parameter, so each engine compares the flag in its own boolean form.
        return ScalarValue(Database(), QStringLiteral("select Title from eqimages where IsCover=:Yes"), {DBParam(QStringLiteral("Yes"), true)})
            .toString();
    }

    // Replaces operator ann with the given comma-separated rights and makes it the current
    // operator.
    void signInAs(const QString &rights)
    {
        Database().Execute(QStringLiteral("delete from operator where LoginId='ann'"));
        Database().Execute(QStringLiteral("insert into operator(LoginId, Name, Rights) values('ann', 'Ann', :Rights)"),
                           {DBParam(QStringLiteral("Rights"), rights)});
        CurrentOperator().Load(QStringLiteral("ann"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        LoadSession();
        // m_eqi is made once; tests that wipe or recreate the database store it again before they
        // end.
        m_eqi = storedEquipment(QStringLiteral("E0001"));
    }
    void init()
    {
        DatabaseTest::init();
        // Back to sa, because rightsRefused leaves ann signed in.
        CurrentOperator().Load(QStringLiteral("sa"));
        // Empties every table the pages write, links included, so each test's counts start from
        // zero.
        Database().Execute(QStringLiteral("delete from accessories"));
        Database().Execute(QStringLiteral("delete from checkup"));
        Database().Execute(QStringLiteral("delete from eqimages"));
        Database().Execute(QStringLiteral("delete from eqifile"));
        Database().Execute(QStringLiteral("delete from eqifilelink"));
    }

    // Add, change and delete through the page's buttons and editor, as a person would; a
    // quantity that is no number keeps the dialog open and stores nothing.
    void accessoryPage()
    {
        TAccessoryPage page;
        page.SetEquipment(m_eqi);
        page.show();
        {
            // First step: a quantity that is no number; accept must be refused, so the dialog is
            // still visible and is then rejected. The second step serves the second click with
            // valid values.
            DialogDriver driver({[](QDialog *dlg) {
                                     setText(dlg, "edtAccName", QStringLiteral("卡盘"));
                                     setText(dlg, "edtQuantity", QStringLiteral("两个"));
                                     dlg->accept();
                                     QVERIFY(dlg->isVisible());
                                     dlg->reject();
                                 },
                                 fill({{"edtAccName", QStringLiteral("卡盘")},
                                       {"edtQuantity", QStringLiteral("2")},
                                       {"cbxAccClass", QStringLiteral("工具")},
                                       {"edtStr1", QStringLiteral("三爪")},
                                       {"edtFloat2", QStringLiteral("12.5")}})});
            page.AddBtn()->click();
            // The refusal shows one box naming the field, and nothing reaches the table.
            QCOMPARE(m_boxes.shown.size(), 1);
            QVERIFY(m_boxes.texts().constFirst().contains(QStringLiteral("\"数量\" 不是一个数字")));
            QCOMPARE(scalar(QStringLiteral("select count(*) from accessories")).toInt(), 0);
            page.AddBtn()->click();
            QCOMPARE(driver.unexpected, 0);
        }
        QCOMPARE(page.Grid()->RowCount(), 1);
        QCOMPARE(scalar(QStringLiteral("select AccName from accessories where EqiId=%1").arg(m_eqi.Id)).toString(), QStringLiteral("卡盘"));
        QCOMPARE(scalar(QStringLiteral("select Float2 from accessories")).toDouble(), 12.5);
        QCOMPARE(scalar(QStringLiteral("select Str1 from accessories")).toString(), QStringLiteral("三爪"));
        // A field left unfilled is stored as NULL, not as zero.
        QVERIFY(scalar(QStringLiteral("select Float1 from accessories")).isNull());
        {
            // Clearing the quantity must store NULL rather than keep 2 or write 0.
            DialogDriver driver({fill({{"edtAccName", QStringLiteral("四爪卡盘")}, {"edtQuantity", QString()}})});
            page.EditBtn()->click();
        }
        QCOMPARE(scalar(QStringLiteral("select AccName from accessories")).toString(), QStringLiteral("四爪卡盘"));
        QVERIFY(scalar(QStringLiteral("select Quantity from accessories")).isNull());
        // The page's set shows the edit without being reopened.
        QCOMPARE(page.Set().AccNameFld->AsString(), QStringLiteral("四爪卡盘"));
        page.DeleteBtn()->click();
        QCOMPARE(scalar(QStringLiteral("select count(*) from accessories")).toInt(), 0);
        QCOMPARE(page.Grid()->RowCount(), 0);
    }

    // The equipment's acceptance state is the result of its newest check, whatever the order
    // the checks are entered, changed or deleted in.
    void checkupFollowsNewest()
    {
        TCheckupPage page;
        page.SetEquipment(m_eqi);
        page.show();
        auto state = [this] { return scalar(QStringLiteral("select ChkAcpt from equipments where Id=%1").arg(m_eqi.Id)).toString(); };
        {
            // Entered newest first: the 2023 check added second must not replace the state set by
            // the 2024 one.
            DialogDriver driver({checkOn(QDate(2024, 5, 1), QStringLiteral("合格")), checkOn(QDate(2023, 1, 1), QStringLiteral("不合格"))});
            page.AddBtn()->click();
            QCOMPARE(state(), QStringLiteral("合格"));
            page.AddBtn()->click();
            QCOMPARE(state(), QStringLiteral("合格"));
        }
        QCOMPARE(page.Grid()->RowCount(), 2);
        // the older one moved past the newer
        page.Set().Query().Locate(QStringLiteral("ChkAcpt"), QStringLiteral("不合格"));
        {
            DialogDriver driver({checkOn(QDate(2025, 1, 1), QStringLiteral("不合格"))});
            page.EditBtn()->click();
        }
        QCOMPARE(state(), QStringLiteral("不合格"));
        // Deleting the 2025 check leaves the 2024 "合格" check as the newest.
        page.Set().Query().Locate(QStringLiteral("ChkAcpt"), QStringLiteral("不合格"));
        page.DeleteBtn()->click();
        QCOMPARE(state(), QStringLiteral("合格"));
        // the last check gone, the state stays as it was
        page.DeleteBtn()->click();
        QCOMPARE(state(), QStringLiteral("合格"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from checkup")).toInt(), 0);
    }

    // Several files go in at once, the first the cover, each with its bytes as they were and
    // a small copy in the strip; a set with one bad file stores none of them. The cover can be
    // chosen, goes on when its picture is deleted, and a pasted image comes in too.
    void picturePage()
    {
        const QByteArray front = FilledImage(Qt::blue, QSize(320, 240), "JPG");
        const QString frontFile = file(QStringLiteral("正面.jpg"), front);
        const QString sideFile = file(QStringLiteral("侧面.png"), FilledImage(Qt::blue, QSize(50, 100), "PNG"));
        TPicturePage page;
        page.resize(800, 600);
        page.SetEquipment(m_eqi);
        page.show();
        // RunCommand turns the error from the bad file into one box naming that file; the valid
        // file beside it is not stored either.
        TCommandRoute::RunCommand([&] { page.AddFiles({frontFile, file(QStringLiteral("说明.jpg"), "not a picture")}); });
        QCOMPARE(m_boxes.shown.size(), 1);
        QVERIFY(m_boxes.texts().constFirst().contains(QStringLiteral("说明.jpg")));
        QCOMPARE(pictures(), 0);
        page.AddFiles({frontFile, sideFile});
        QCOMPARE(pictures(), 2);
        QCOMPARE(page.Grid()->RowCount(), 2);
        // The title is the file name without its extension, "正面.jpg" giving "正面", and the first
        // file of the set becomes the cover.
        QCOMPARE(cover(), QStringLiteral("正面"));
        QCOMPARE(ScalarValue(Database(), QStringLiteral("select ImageData from eqimages where Title=:T"), {DBParam(QStringLiteral("T"), QStringLiteral("正面"))})
                     .toByteArray(),
                 front);
        QCOMPARE(page.Strip()->count(), 2);
        // The strip marks the cover's item with a suffix.
        QCOMPARE(page.Strip()->item(0)->text(), QStringLiteral("正面 (封面)"));
        QVERIFY(!page.Strip()->item(1)->icon().isNull());
        // the last one added is shown large, no larger than the view, once decoded away from
        // the window's thread
        QCOMPARE(page.Set().TitleFld->AsString(), QStringLiteral("侧面"));
        QTRY_VERIFY(!page.View()->pixmap().isNull());
        QVERIFY(page.View()->pixmap().height() <= page.View()->height());

        // Makes the current picture, "侧面", the cover.
        Child<QPushButton>(&page, "btnCover")->click();
        QCOMPARE(cover(), QStringLiteral("侧面"));
        {
            DialogDriver driver({[](QDialog *dlg) {
                setText(dlg, "edtTitle", QStringLiteral("左侧"));
                setText(dlg, "edtNote", QStringLiteral("2024 年拍摄"));
                dlg->accept();
            }});
            page.EditBtn()->click();
        }
        // Renaming the cover's row keeps it the cover.
        QCOMPARE(cover(), QStringLiteral("左侧"));
        // Deleting the cover picture passes the cover to the remaining "正面".
        page.DeleteBtn()->click();
        QCOMPARE(pictures(), 1);
        QCOMPARE(cover(), QStringLiteral("正面"));

        QMimeData clip;
        clip.setImageData(QImage(QSize(20, 10), QImage::Format_RGB32));
        // A pasted image adds a picture without taking the cover.
        page.Paste(&clip);
        QCOMPARE(pictures(), 2);
        QCOMPARE(cover(), QStringLiteral("正面"));
        QCOMPARE(page.Strip()->count(), 2);
    }

    // A document goes in whole (over several chunks), opens from the private temporary folder
    // and saves out byte for byte; shared with a second equipment it is stored once, stays
    // with the other when one lets it go, and goes with the last.
    void filePage()
    {
        // 2500 KiB spans several chunks, and each byte depends on its position, so a chunk lost,
        // repeated or stored out of order fails the byte comparisons.
        QByteArray manual(2500 * 1024, '\0');
        for (int i = 0; i < manual.size(); ++i)
            manual[i] = char(i * 7 % 251);
        const QString source = file(QStringLiteral("说明书.pdf"), manual);
        REquipment other = storedEquipment(QStringLiteral("E0009"));
        TEqiFilePage page;
        page.SetEquipment(m_eqi);
        page.show();
        {
            DialogDriver driver({fill({{"edtNote", QStringLiteral("原厂")}})});
            // AddFile opens the details dialog; the step adds a note, and the title comes from the
            // file name.
            page.AddFile(source);
        }
        QCOMPARE(page.Grid()->RowCount(), 1);
        QCOMPARE(page.Set().TitleFld->AsString(), QStringLiteral("说明书"));
        QCOMPARE(scalar(QStringLiteral("select FileData from eqifile")).toByteArray(), manual);
        {
            // ShellRecorder records the open request instead of starting another program.
            ShellRecorder shell;
            page.OpenClick();
            QCOMPARE(shell.opened.size(), 1);
            QFile opened(shell.opened.constFirst().toLocalFile());
            // The temporary copy keeps the document's own file name.
            QVERIFY(opened.fileName().endsWith(QStringLiteral("/说明书.pdf")));
            QVERIFY(opened.open(QIODevice::ReadOnly));
            QCOMPARE(opened.readAll(), manual);
        }
        const QString out = m_dir.filePath(QStringLiteral("copy.pdf"));
        page.SaveAs(out);
        QFile copy(out);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), manual);
        {
            DialogDriver driver({fill({{"edtTitle", QStringLiteral("使用说明书")}})});
            page.EditBtn()->click();
        }
        QCOMPARE(scalar(QStringLiteral("select Title from eqifile")).toString(), QStringLiteral("使用说明书"));

        // An unknown equipment code is reported in one box through RunCommand.
        TCommandRoute::RunCommand([&] { page.ShareWith(QStringLiteral("E9999")); });
        QCOMPARE(m_boxes.texts().size(), 1);
        // Sharing twice must still leave one stored file, which the other equipment's page shows
        // as one row.
        page.ShareWith(QStringLiteral("E0009"));
        page.ShareWith(QStringLiteral("E0009"));
        TEqiFilePage otherPage;
        otherPage.SetEquipment(other);
        otherPage.show();
        QCOMPARE(otherPage.Grid()->RowCount(), 1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from eqifile")).toInt(), 1);
        // Letting go from the first equipment hands the document to the other: its EqiId becomes
        // the other's Id.
        page.DeleteBtn()->click();
        QCOMPARE(page.Grid()->RowCount(), 0);
        QCOMPARE(scalar(QStringLiteral("select EqiId from eqifile")).toInt(), other.Id);
        // When the last holder deletes it, both the file row and its link rows go.
        otherPage.DeleteBtn()->click();
        QCOMPARE(scalar(QStringLiteral("select count(*) from eqifile")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("select count(*) from eqifilelink")).toInt(), 0);
    }

    // A check added in the open editor shows its result there at once, without counting as an
    // edit, so that saving the editor keeps it rather than the state it was opened with.
    void editorKeepsTheNewAcceptance()
    {
        RegisterAssetFileModule();
        TEqiEditFra editor;
        EqiPages::Clear();
        editor.show();
        editor.ShowRecord(m_eqi, {});
        auto *page = editor.findChild<TCheckupPage *>();
        QVERIFY(page);
        editor.TabControl1()->setCurrentWidget(page);
        {
            DialogDriver driver({checkOn(QDate(2024, 6, 1), QStringLiteral("合格"))});
            page->AddBtn()->click();
        }
        QCOMPARE(Child<QComboBox>(&editor, "cmbChkAcpt1")->currentText(), QStringLiteral("合格"));
        // The combo box changed by the page does not mark the editor modified, so saving writes
        // the new state rather than the one it opened with.
        QVERIFY(!editor.Modified());
        editor.SaveClick();
        QCOMPARE(scalar(QStringLiteral("select ChkAcpt from equipments where Id=%1").arg(m_eqi.Id)).toString(), QStringLiteral("合格"));
        // Restores the state the other tests expect from the stored equipment.
        Database().Execute(QStringLiteral("update equipments set ChkAcpt='未验收'"));
    }

    // Deleting the equipment that added a shared document leaves it with the other one;
    // clearing all data takes the links too.
    void sharedFileOutlivesItsOwner()
    {
        REquipment owner = storedEquipment(QStringLiteral("E0007"));
        REquipment other = storedEquipment(QStringLiteral("E0008"));
        REqiFile doc;
        doc.EqiId = owner.Id;
        doc.Title = QStringLiteral("合格证");
        QBuffer bytes;
        bytes.setData("certificate");
        bytes.open(QIODevice::ReadOnly);
        // A document owned by the first equipment, stored from an in-memory buffer, then linked to
        // the second.
        TAssetFileStore::AddFile(doc, bytes, bytes.size());
        TAssetFileStore::LinkFile(doc.Id, other.Id);
        TEquipmentSet set;
        set.OpenById(owner.Id);
        // Deleting the owner passes the document to the other equipment, whose link row is then no
        // longer needed.
        QVERIFY(set.DeleteCurrent());
        QCOMPARE(scalar(QStringLiteral("select EqiId from eqifile")).toInt(), other.Id);
        QCOMPARE(scalar(QStringLiteral("select count(*) from eqifilelink")).toInt(), 0);
        TAssetFileStore::LinkFile(doc.Id, m_eqi.Id);
        // Clearing all data removes the equipment too, so m_eqi is stored again below.
        TClearData::Clear(TClearData::Scope::All);
        QCOMPARE(scalar(QStringLiteral("select count(*) from eqifilelink")).toInt(), 0);
        m_eqi = storedEquipment(QStringLiteral("E0001"));
    }

    void rightsRefused_data()
    {
        // page selects the page class, 0 to 3 in the order built in rightsRefused; right is the
        // number the refusal message must quote.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("right");
        QTest::newRow("accessory add") << 0 << "btnAdd" << 115;
        QTest::newRow("accessory edit") << 0 << "btnEdit" << 116;
        QTest::newRow("accessory delete") << 0 << "btnDelete" << 117;
        QTest::newRow("checkup add") << 1 << "btnAdd" << 104;
        QTest::newRow("checkup edit") << 1 << "btnEdit" << 104;
        QTest::newRow("checkup delete") << 1 << "btnDelete" << 104;
        QTest::newRow("picture add") << 2 << "btnAdd" << 113;
        QTest::newRow("picture edit") << 2 << "btnEdit" << 114;
        QTest::newRow("picture cover") << 2 << "btnCover" << 114;
        QTest::newRow("picture paste") << 2 << "btnPaste" << 113;
        QTest::newRow("picture delete") << 2 << "btnDelete" << 112;
        QTest::newRow("file add") << 3 << "btnAdd" << 105;
        QTest::newRow("file edit") << 3 << "btnEdit" << 105;
        QTest::newRow("file share") << 3 << "btnShare" << 105;
        QTest::newRow("file delete") << 3 << "btnDelete" << 105;
    }
    // An operator without the page's right is told so and nothing changes; the other rights of
    // the same page do not stand in for it.
    void rightsRefused()
    {
        QFETCH(int, page);
        QFETCH(QString, button);
        QFETCH(int, right);
        // One row of each kind is stored, so every button has something to act on, and the checks
        // below prove it is all still there.
        RAccessory acc;
        acc.EqiId = m_eqi.Id;
        acc.AccName = QStringLiteral("卡盘");
        TAssetFileStore::SaveAccessory(acc);
        RCheckup chk;
        chk.EqiId = m_eqi.Id;
        chk.CheckDate = QDateTime(QDate(2024, 1, 1), QTime());
        chk.ChkAcpt = QStringLiteral("合格");
        TAssetFileStore::SaveCheckup(chk);
        RPicture picture;
        picture.EqiId = m_eqi.Id;
        picture.Title = QStringLiteral("正面");
        TAssetFileStore::AddPicture(picture, FilledImage(Qt::blue, QSize(8, 8), "PNG"), QByteArray());
        REqiFile doc;
        doc.EqiId = m_eqi.Id;
        doc.Title = QStringLiteral("发票");
        QBuffer bytes;
        bytes.setData("invoice");
        bytes.open(QIODevice::ReadOnly);
        TAssetFileStore::AddFile(doc, bytes, bytes.size());
        QString others;
        // Grants every listed right except the row's own; for 104 the string is
        // ",105,112,113,114,115,116,117,", with a comma on each end.
        for (int r : {104, 105, 112, 113, 114, 115, 116, 117})
            if (r != right)
                others += QStringLiteral(",%1").arg(r);
        signInAs(others + QStringLiteral(","));
        std::unique_ptr<TGridPage> shown;
        if (page == 0)
            shown = std::make_unique<TAccessoryPage>();
        else if (page == 1)
            shown = std::make_unique<TCheckupPage>();
        else if (page == 2)
            shown = std::make_unique<TPicturePage>();
        else
            shown = std::make_unique<TEqiFilePage>();
        // the clipboard takes the data over
        auto *clip = new QMimeData;
        clip->setImageData(QImage(QSize(4, 4), QImage::Format_RGB32));
        // An image on the clipboard means a refused paste can come only from the missing right.
        QApplication::clipboard()->setMimeData(clip, QClipboard::Clipboard);
        shown->SetEquipment(m_eqi);
        shown->show();
        // With no steps, any editor or file dialog that opens counts as unexpected.
        DialogDriver driver({});
        Child<QPushButton>(shown.get(), qPrintable(button))->click();
        QCOMPARE(driver.unexpected, 0);
        // Exactly one box, quoting the row's right.
        QCOMPARE(m_boxes.texts(), QStringList{QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%1).\t").arg(right)});
        QCOMPARE(scalar(QStringLiteral("select count(*) from accessories")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from checkup")).toInt(), 1);
        QCOMPARE(pictures(), 1);
        QCOMPARE(cover(), QStringLiteral("正面"));
        QCOMPARE(scalar(QStringLiteral("select Title from eqifile")).toString(), QStringLiteral("发票"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from eqifilelink")).toInt(), 0);
    }

    // A database the upgrade has not seen keeps the pictures page to its message.
    void pictureNeedsUpgrade()
    {
        // On the first-version schema the page shows its notice and disables Add without raising a
        // box.
        m_db->Recreate(TestDatabase::Schema::FirstVersion);
        LoadSession();
        TPicturePage page;
        REquipment rec = storedEquipment(QStringLiteral("E0002"));
        page.SetEquipment(rec);
        page.show();
        QVERIFY(page.Notice().contains(QStringLiteral("数据库需要升级")));
        QVERIFY(!page.AddBtn()->isEnabled());
        QVERIFY(m_boxes.shown.isEmpty());
        // Recreates the current schema and reloads the session and m_eqi, so later tests start as
        // before.
        m_db->Recreate();
        LoadSession();
        m_eqi = storedEquipment(QStringLiteral("E0001"));
    }
};

QTEST_MAIN(TestAssetFilePages)
#include "tst_assetfilepages.moc"
