// engines: sqlite postgres
#include "admin/optioneditorfrm.h"
#include "admin/options.h"
#include "data/errors.h"
#include "databasetest.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {

// Captions as the equipment layer would hold them: "C<position>" unless set.
class FakeCaptions : public TOptionCaptions {
public:
    // Caption falls back to "C" followed by the position when nothing was set, so position 12
    // reads "C12"; the tests compare against these strings to tell a default caption from one that
    // was saved or written back.
    QString Caption(int position) const override { return set.value(position, QStringLiteral("C%1").arg(position)); }
    void SetCaption(int position, const QString &caption) override { set[position] = caption; }
    // Every caption the editor writes back through SetCaption lands here, keyed by position; an
    // empty map proves that nothing was written.
    QMap<int, QString> set;
};

// Reads the stored List column of one options row straight from the database, so it shows only
// what was saved and never an unsaved edit held by the editor.
QString optionList(int key)
{
    TRecordSet &s = ScratchSet();
    s.Open(QStringLiteral("select List from options where [Key]=:Key"), {DBParam(QStringLiteral("Key"), key)});
    const QString value = s.DataSet().Fields(0)->AsString();
    s.DataSet().Close();
    return value;
}

// Makes the one entry whose text matches exactly the current one; the comparison fails the test
// when the name is missing or listed twice.
void selectName(TPickListFra *page, const QString &name)
{
    const QList<QListWidgetItem *> found = page->Names()->findItems(name, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    page->Names()->setCurrentItem(found.first());
}

} // namespace

class TestOptionEditorFrm : public DatabaseTest {
    Q_OBJECT

private slots:
    void init()
    {
        DatabaseTest::init();
        // Each test starts from a recreated database, so lists saved by one test cannot show up in
        // the next.
        m_db->Recreate();
    }

    void pickListNamesAndPositions()
    {
        FakeCaptions captions;
        TOptionEditorFrm frm(captions);
        QCOMPARE(frm.windowTitle(), QStringLiteral("选项"));
        QCOMPARE(frm.Pages()->topLevelItemCount(), 2);
        QCOMPARE(frm.Pages()->topLevelItem(0)->text(0), QStringLiteral("下拉选项"));
        QCOMPARE(frm.Pages()->topLevelItem(1)->text(0), QStringLiteral("标签自定义"));
        auto *stack = frm.findChild<QStackedWidget *>();
        QCOMPARE(stack->currentWidget(), frm.PickListPage());

        QStringList names;
        QList<int> positions;
        QListWidget *list = frm.PickListPage()->Names();
        for (int i = 0; i < list->count(); ++i) {
            names.append(list->item(i)->text());
            positions.append(list->item(i)->data(Qt::UserRole).toInt());
        }
        // Names are listed in the editor's own order, not by position, and each pairs with the
        // position at the same index below: "设备名称" is 18 and "经手人" is 3, while positions 6 to 11
        // have no fixed name and show their captions "C12" to "C17" from FakeCaptions.
        QCOMPARE(names, (QStringList{"设备名称", "验收状态", "设备状况", "经手人", "资金来源", "型号规格", "维修级别", "维修厂家", "资料类别",
                                     "制造厂家", "C12", "C13", "C14", "C15", "C16", "C17", "单位", "安装地点", "附件.分类", "备件.状态",
                                     "备件.分类", "计划.类别", "计划.结果"}));
        QCOMPARE(positions, (QList<int>{18, 0, 1, 3, 19, 20, 4, 21, 5, 22, 6, 7, 8, 9, 10, 11, 23, 24, 46, 50, 64, 65, 66}));
        QCOMPARE(list->currentRow(), 0);

        frm.Pages()->setCurrentItem(frm.Pages()->topLevelItem(1));
        QCOMPARE(stack->currentWidget(), frm.CaptionPage());
        QCOMPARE(frm.CaptionPage()->CaptionEdit(12)->text(), QStringLiteral("C12"));
        QCOMPARE(frm.CaptionPage()->findChildren<QLineEdit *>().size(), 39);
    }

    // the plans' lists come with the upgrade; a database without it has none to offer
    void planListsOnlyOnceUpgraded()
    {
        m_db->Recreate(TestDatabase::Schema::FirstVersion);
        FakeCaptions captions;
        TOptionEditorFrm frm(captions);
        QListWidget *list = frm.PickListPage()->Names();
        // "备件.分类" is position 64, so on the first-version schema the list stops before the plan
        // lists at 65 and 66.
        QCOMPARE(list->item(list->count() - 1)->text(), QStringLiteral("备件.分类"));
    }

    void changedListIsSavedOnOkOnly()
    {
        FakeCaptions captions;
        {
            TOptionEditorFrm frm(captions);
            frm.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frm));
            QApplication::setActiveWindow(&frm);
            TPickListFra *page = frm.PickListPage();
            page->ListText()->setFocus();
            page->ListText()->setPlainText(QStringLiteral("车床\n铣床"));
            page->Names()->setFocus(); // leaving the text stores it in the cache
            selectName(page, QStringLiteral("经手人"));
            // This second text is typed but never left, and Cancel then discards both it and the
            // cached text of the first entry.
            page->ListText()->setPlainText(QStringLiteral("张三"));
            frm.CancelBtn1()->click();
        }
        // Position 18 is the first entry, "设备名称", whose "车床\n铣床" text was cached before Cancel.
        QCOMPARE(optionList(18), QString());
        QCOMPARE(PickLists().GetList(18), QString()); // a cancelled list is never offered

        TOptionEditorFrm frm(captions);
        // A new editor reloads from the database, so the first entry's box is empty again.
        QCOMPARE(frm.PickListPage()->ListText()->toPlainText(), QString()); // reloaded
        selectName(frm.PickListPage(), QStringLiteral("经手人"));
        frm.PickListPage()->ListText()->setPlainText(QStringLiteral("张三\n李四"));
        frm.OkBtn1()->click();
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QCOMPARE(optionList(3), QStringLiteral("张三\n李四"));
        // Only the text of "经手人" (position 3) was set in this editor, so position 18 stays empty.
        QCOMPARE(optionList(18), QString());
        // the editors' lists and the captions follow the saved rows at once
        QCOMPARE(PickLists().GetList(3), QStringLiteral("张三\n李四"));
        // These captions come from the stored rows of the fresh database, pushed to the caption
        // object on OK even though the caption page was never visited.
        QCOMPARE(captions.set.value(12), QStringLiteral("类别一"));
        QCOMPARE(captions.set.value(17), QStringLiteral("类别六"));
        QCOMPARE(captions.set.value(25), QStringLiteral("字符型1"));
    }

    void visitedCaptionPageIsWrittenBack()
    {
        FakeCaptions captions;
        TOptionEditorFrm frm(captions);
        frm.Pages()->setCurrentItem(frm.Pages()->topLevelItem(1));
        frm.CaptionPage()->CaptionEdit(12)->setText(QStringLiteral("用途"));
        frm.OkBtn1()->click();
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QCOMPARE(optionList(12), QStringLiteral("用途"));
        // A visited caption page writes every edit on OK, unchanged ones included, so position 25
        // gets the fake's "C25" over the stored "字符型1", and position 63 gets "C63" the same way.
        QCOMPARE(optionList(25), QStringLiteral("C25"));
        QCOMPARE(optionList(63), QStringLiteral("C63"));
        QCOMPARE(optionList(46), QString()); // a drop-down list, not a caption
        QCOMPARE(captions.set.value(12), QStringLiteral("用途"));
        QCOMPARE(captions.set.value(13), QStringLiteral("C13")); // the caption shown, written back
    }

    void unvisitedCaptionPageWritesNothing()
    {
        FakeCaptions captions;
        TOptionEditorFrm frm(captions);
        frm.OkBtn1()->click();
        QCOMPARE(optionList(25), QStringLiteral("字符型1"));
    }

    void failedSaveKeepsTheWindowOpen()
    {
        FakeCaptions captions;
        TOptionEditorFrm frm(captions);
        frm.show();
        QSqlQuery q(Database().Handle());
        VERIFY_SQL(q, exec(QStringLiteral("drop table options")));
        // With the options table gone, accept throws EDatabaseError before the dialog closes or
        // any caption is written back.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, frm.accept());
        QVERIFY(frm.isVisible());
        QVERIFY(captions.set.isEmpty());
    }
};

QTEST_MAIN(TestOptionEditorFrm)
#include "tst_optioneditorfrm.moc"
