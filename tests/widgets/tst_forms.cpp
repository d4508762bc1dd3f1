/*
 * Tests the base form classes through a sample dialog and a sample list window. It covers help
 * topics taken from object or class names, help pages opened by F1 or the help button, the keys
 * Esc, Enter, Shift+Enter and Ctrl+Enter, resize-border hit testing, MDI self-deletion on close,
 * and the progress wrapper. initTestCase points AppHome at a temporary directory and writes only
 * help/Operators.htm, so OperatorsFrm finds a page while TipsFrm finds none.
 */
#include "widgets/forms.h"
#include "widgets/helpviewer.h"
#include "widgets/progress.h"
#include "data/apphome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

// A small dialog with two fields, a memo and a third field, refusing OK while `refuse` is set.
class SampleDlgFrm : public TADlgFrm {
public:
    // The object name, not the class name, gives the help topic, so F1 here opens Operators.htm.
    // The memo sits between the second and third fields so that Enter can be checked on a
    // multi-line control.
    SampleDlgFrm()
    {
        setObjectName(QStringLiteral("OperatorsFrm"));
        auto *form = new QFormLayout(Body());
        first = AddLabeledEdit(form, QStringLiteral("一"), QStringLiteral("edtFirst"));
        second = AddLabeledEdit(form, QStringLiteral("二"), QStringLiteral("edtSecond"));
        memo = new QPlainTextEdit(Body());
        AddLabeledRow(form, QStringLiteral("备注"), memo);
        third = AddLabeledEdit(form, QStringLiteral("三"), QStringLiteral("edtThird"));
    }
    QLineEdit *first;
    QLineEdit *second;
    QPlainTextEdit *memo;
    QLineEdit *third;
    bool refuse = false;
    // Counts the calls to CanClose, which tells the OK paths apart from the Esc and Cancel paths.
    int asked = 0;

protected:
    // Counts each request and agrees unless refuse is set. The tests expect it to be asked on OK
    // and on Ctrl+Enter, but never on Esc or Cancel.
    bool CanClose() override
    {
        ++asked;
        return !refuse;
    }
};

class SampleListFrm : public TBasicFrm {
    Q_OBJECT
public:
    using TBasicFrm::TBasicFrm;
};

} // namespace

class TestForms : public QObject {
    Q_OBJECT

private:
    // Serves as the application home for every test function and lives as long as the test object,
    // so the help page stays on disk for the whole run.
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        AppHome::SetDir(m_home.path());
        QDir(m_home.path()).mkpath(QStringLiteral("help"));
        QFile page(m_home.filePath(QStringLiteral("help/Operators.htm")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body><h1>Operators page</h1></body></html>");
    }

    void helpTopicOfName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("topic");
        // The rows expect the last three characters to be dropped: EqiListFrm gives EqiList and
        // mainFrm gives main. A name of three characters or fewer gives an empty topic.
        QTest::newRow("list window") << "EqiListFrm" << "EqiList";
        QTest::newRow("main window") << "mainFrm" << "main";
        QTest::newRow("operators") << "OperatorsFrm" << "Operators";
        QTest::newRow("three characters") << "Frm" << "";
        QTest::newRow("shorter than the ending") << "ab" << "";
    }
    void helpTopicOfName()
    {
        QFETCH(QString, name);
        QFETCH(QString, topic);
        QCOMPARE(TaFrm::TopicOfName(name), topic);
    }

    void windowWithoutNameTakesItsClassName()
    {
        SampleListFrm frm;
        // The window has no object name, so its topic comes from SampleListFrm without its last
        // three characters.
        QCOMPARE(frm.HelpTopic(), QStringLiteral("SampleList"));
    }

    void f1OpensTheWindowsHelpTopic()
    {
        SampleDlgFrm dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.second->setFocus();
        // F1 goes to a field, not to the dialog, yet the viewer opens as a child of the dialog and
        // the dialog stays visible.
        QTest::keyClick(dlg.second, Qt::Key_F1);
        auto *viewer = dlg.findChild<THelpViewer *>();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->Topic(), QStringLiteral("Operators"));
        QVERIFY(viewer->Found());
        QVERIFY(viewer->Browser()->toPlainText().contains(QStringLiteral("Operators page")));
        QVERIFY(dlg.isVisible());
    }

    void missingHelpPageSaysSo()
    {
        TAInfoDlgFrm dlg;
        dlg.setObjectName(QStringLiteral("TipsFrm"));
        // TipsFrm has no page in the help directory, so the viewer reports that nothing was found
        // and shows a message naming the topic Tips.
        dlg.HelpBtn1()->click();
        THelpViewer *viewer = dlg.findChild<THelpViewer *>();
        QVERIFY(viewer);
        QVERIFY(!viewer->Found());
        QVERIFY(viewer->Browser()->toPlainText().contains(QStringLiteral("没有找到帮助主题 Tips")));
    }

    void escCancelsWithoutAskingTheDialog()
    {
        SampleDlgFrm dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.first->setFocus();
        // Esc rejects the dialog without calling CanClose, so asked stays at 0.
        QTest::keyClick(dlg.first, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(dlg.asked, 0);
    }

    void escClosesAnInformationWindow()
    {
        TAInfoDlgFrm dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Esc sent to the close button of an information window still rejects the window.
        QTest::keyClick(dlg.CloseBtn1(), Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    void okClosesOnlyWhenTheDialogAgrees()
    {
        SampleDlgFrm dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.refuse = true;
        // The first click is refused and the dialog stays open. The second click closes it as
        // accepted. Both clicks ask CanClose, which gives asked a count of 2.
        dlg.OkBtn1()->click();
        QVERIFY(dlg.isVisible());
        dlg.refuse = false;
        dlg.OkBtn1()->click();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.asked, 2);
    }

    void enterMovesBetweenFields()
    {
        SampleDlgFrm dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Enter moves focus only inside the active window, so the dialog is made active before any
        // key is sent.
        QApplication::setActiveWindow(&dlg);
        dlg.first->setFocus();
        QTest::keyClick(dlg.first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dlg.second);
        QTest::keyClick(dlg.second, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), dlg.first);

        // the memo keeps its Enter as a line break
        dlg.memo->setFocus();
        QTest::keyClicks(dlg.memo, QStringLiteral("a"));
        // Inside the memo, Enter inserts a line break instead of moving focus, so the text becomes
        // a, a newline, then b.
        QTest::keyClick(dlg.memo, Qt::Key_Return);
        QTest::keyClicks(dlg.memo, QStringLiteral("b"));
        QCOMPARE(dlg.memo->toPlainText(), QStringLiteral("a\nb"));
        QCOMPARE(QApplication::focusWidget(), dlg.memo);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.asked, 0);
    }

    void enterOnAFocusedButtonPressesIt()
    {
        SampleDlgFrm dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QApplication::setActiveWindow(&dlg);
        dlg.CancelBtn1()->setFocus();
        // Enter on a focused button presses that button instead of moving to the next field, and
        // here that cancels the dialog.
        QTest::keyClick(dlg.CancelBtn1(), Qt::Key_Return);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    void ctrlEnterPressesOk()
    {
        SampleDlgFrm dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.first->setFocus();
        // Ctrl+Enter accepts the dialog from a plain field after asking CanClose exactly once.
        QTest::keyClick(dlg.first, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.asked, 1);
    }

    void borderHit_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("edges");
        const int tl = Qt::TopEdge | Qt::LeftEdge, tr = Qt::TopEdge | Qt::RightEdge;
        const int br = Qt::BottomEdge | Qt::RightEdge, bl = Qt::BottomEdge | Qt::LeftEdge;
        // a 100 x 80 window
        QTest::newRow("top-left corner") << QPoint(9, 9) << tl;
        // The rows mark an edge where a coordinate lies within 5 of a side (x < 5 or 100 - x < 5)
        // and a corner where both coordinates lie within 10. So 100 - 91 = 9 counts while 100 - 90
        // = 10 does not. At (90, 9) y is not within 5 of the top, so the result is no edge at all.
        QTest::newRow("top-right corner") << QPoint(91, 9) << tr;
        QTest::newRow("not yet top-right") << QPoint(90, 9) << 0;
        QTest::newRow("bottom-right corner") << QPoint(91, 71) << br;
        QTest::newRow("bottom-left corner") << QPoint(9, 71) << bl;
        QTest::newRow("left edge") << QPoint(4, 40) << int(Qt::LeftEdge);
        QTest::newRow("top edge") << QPoint(50, 4) << int(Qt::TopEdge);
        QTest::newRow("right edge") << QPoint(96, 40) << int(Qt::RightEdge);
        QTest::newRow("bottom edge") << QPoint(50, 76) << int(Qt::BottomEdge);
        QTest::newRow("inside") << QPoint(5, 40) << 0;
        QTest::newRow("just inside the right edge") << QPoint(95, 40) << 0;
    }
    void borderHit()
    {
        QFETCH(QPoint, pos);
        QFETCH(int, edges);
        QCOMPARE(int(TaFrm::BorderHit(pos, QSize(100, 80))), edges);
    }

    void listWindowFreesItselfOnClose()
    {
        QMdiArea area;
        area.show();
        // The QPointer watches the window so the test can see it being deleted after its
        // sub-window closes.
        QPointer<SampleListFrm> frm = new SampleListFrm;
        QSignalSpy activated(frm.data(), &TBasicFrm::activated);
        QMdiSubWindow *sub = area.addSubWindow(frm);
        sub->show();
        area.setActiveSubWindow(sub);
        QVERIFY(activated.count() >= 1);
        sub->close();
        // Deletion may be deferred, so the check retries until the pointer clears.
        QTRY_VERIFY(frm.isNull());
    }

    // The progress dialog is made at the first step, counts totals beyond an int (a file's
    // bytes) in steps of its own, and says stop once the user has cancelled.
    void progressSteps()
    {
        QWidget parent;
        TProgress progress(&parent, QStringLiteral("请稍候"), QStringLiteral("正在读入文档..."), QStringLiteral("取消"));
        QVERIFY(!progress.Dialog());
        // QProgressDialog holds its value and maximum as ints, so a total of three billion must be
        // scaled; halfway must still read as exactly half of the maximum.
        const qint64 total = 3'000'000'000LL;
        QVERIFY(progress.Step(0, total));
        QProgressDialog *dialog = progress.Dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("请稍候"));
        QVERIFY(progress.Step(total / 2, total));
        QCOMPARE(dialog->value() * 2, dialog->maximum());
        dialog->cancel();
        // After a cancel, Step returns false so that the caller can stop.
        QVERIFY(!progress.Step(total / 2 + 1, total));
    }
};

QTEST_MAIN(TestForms)
#include "tst_forms.moc"
