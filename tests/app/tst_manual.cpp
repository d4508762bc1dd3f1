#include "app/homefiles.h"
#include "data/apphome.h"
#include "screens/eqieditfra.h"
#include "screens/eqilistfrm.h"
#include "widgets/helpviewer.h"
#include "databasetest.h"
#include "records.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The manual as the user reads it: its pages in the home folder, shown by the help window.
class TestManual : public DatabaseTest {
    Q_OBJECT
    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        InstallHomeFiles(m_home.path());
        AppHome::SetDir(m_home.path());
    }

    // Every link between the pages and every picture leads to a file that is there.
    void linksAndPicturesResolve()
    {
        const QDir help(m_home.filePath(QStringLiteral("help")));
        const QStringList pages = help.entryList({QStringLiteral("*.htm")});
        QVERIFY(pages.contains(QStringLiteral("manual.htm")));
        static const QRegularExpression target(QStringLiteral(R"((?:href|src)="([^"#:]+)(?:#[^"]*)?")"));
        int pictures = 0;
        for (const QString &page : pages) {
            auto it = target.globalMatch(readText(help.filePath(page)));
            while (it.hasNext()) {
                const QString file = it.next().captured(1);
                pictures += file.startsWith(QLatin1String("images/"));
                QVERIFY2(QFileInfo(help.filePath(file)).isFile(), qPrintable(page + QLatin1String(": ") + file));
            }
        }
        QVERIFY(pictures > 0);
    }

    // F1 on a field of the equipment editor opens the editor's page with its picture; on the
    // list it opens the ledger's page.
    void f1InTheEquipmentEditor()
    {
        m_db->Recreate();
        LoadSession();
        StoreEquipment(QStringLiteral("A01"));
        TEqiListFrm window;
        window.show();
        window.SearchAll();
        window.EditAction1()->trigger();
        auto *code = window.Editor()->findChild<QLineEdit *>(QStringLiteral("edtCode1"));
        QVERIFY(code);
        code->setFocus();
        QTest::keyClick(code, Qt::Key_F1);
        auto *viewer = window.findChild<THelpViewer *>();
        QVERIFY(viewer);
        QCOMPARE(viewer->Topic(), QStringLiteral("EqiEdit"));
        QVERIFY(viewer->Found());
        QVERIFY(viewer->Browser()->toPlainText().contains(QStringLiteral("设备编辑")));
        const QUrl picture = viewer->Browser()->source().resolved(QUrl(QStringLiteral("images/eqiedit.png")));
        QVERIFY(!viewer->Browser()->loadResource(QTextDocument::ImageResource, picture).isNull());

        window.ShowList();
        QTest::keyClick(window.PanelList1(), Qt::Key_F1);
        QCOMPARE(viewer->Topic(), QStringLiteral("EqiList"));
        QVERIFY(viewer->Found());
    }
};

QTEST_MAIN(TestManual)
#include "tst_manual.moc"
