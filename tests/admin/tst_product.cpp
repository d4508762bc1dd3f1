/*
 * Checks the build label and the links opened by the help commands. The test routes file, https
 * and mailto URLs to its own openUrl slot, so each help command records its link instead of
 * opening it. It also points the application home at a temporary directory, so the readme and
 * what's-new paths can be compared exactly. The handlers are set once for the run and removed at
 * its end, and init clears the recorded links before each test.
 */
#include "admin/product.h"
#include "admin/project.h"
#include "data/apphome.h"

#include <QDesktopServices>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

class TestProduct : public QObject {
    Q_OBJECT

public slots:
    // Receives the links the help commands open instead of the desktop.
    void openUrl(const QUrl &url) { m_opened.append(url); }

private:
    QList<QUrl> m_opened;
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        AppHome::SetDir(m_home.path());
        for (const char *scheme : {"file", "https", "mailto"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "openUrl");
    }
    void cleanupTestCase()
    {
        for (const char *scheme : {"file", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    void init() { m_opened.clear(); }

    void appBuildCarriesTheAppliedLabel()
    {
        QCOMPARE(AppBuild(), QStringLiteral("Build080728"));
        SetAppBuild(BuildLabel(true, QStringLiteral("Q")));
        // Applying a label of "Q" through BuildLabel wraps the build in parentheses with the
        // letter appended: "Build080728" becomes "(Build080728Q)".
        QCOMPARE(AppBuild(), QStringLiteral("(Build080728Q)"));
    }

    void helpMenuLinks()
    {
        TProject::ShowReadme();
        TProject::ShowWhatsNew();
        TProject::OpenWebSite();
        TProject::SendMail();
        // The four commands run in order, so each index matches one command: readme, what's new,
        // web site, mail.
        QCOMPARE(m_opened.size(), 4);
        QCOMPARE(m_opened.at(0), QUrl::fromLocalFile(m_home.filePath(QStringLiteral("readme.txt"))));
        QCOMPARE(m_opened.at(1), QUrl::fromLocalFile(m_home.filePath(QStringLiteral("whatsnew.txt"))));
        QCOMPARE(m_opened.at(2), QUrl(MakerWebSite));
        const QUrl mail = m_opened.at(3);
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        QCOMPARE(mail.path(), MakerSupportMail);
        // The subject is fully decoded, so its Chinese characters compare as text rather than as
        // percent escapes.
        QCOMPARE(QUrlQuery(mail).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Tavlo设备管理系统 技术支持"));
    }
};

QTEST_MAIN(TestProduct)
#include "tst_product.moc"
