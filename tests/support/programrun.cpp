/*
 * Drives the whole program from a test. RunSignedIn points it at a home folder, queues one step
 * per modal prompt in a DialogDriver, and runs the startup sequence. TypeText and ClickToolButton
 * let the scenario act on widgets as a user would.
 */
#include "programrun.h"

#include "app/appwindows.h"
#include "app/mainfrm.h"
#include "app/startup.h"
#include "childwidget.h"
#include "data/apphome.h"
#include "dialogdriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <memory>

void TypeText(QWidget *field, const QString &text)
{
    // A drop-down takes typed text through its line edit, so the keys go there and not to the
    // combo itself.
    if (auto *combo = qobject_cast<QComboBox *>(field))
        field = combo->lineEdit();
    field->setFocus();
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void ClickToolButton(QToolBar *bar, QAction *action) { QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton); }

namespace {
TmainFrm *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<TmainFrm *>(w))
            return main;
    return nullptr;
}
} // namespace

bool RunSignedIn(const QString &home, const std::function<void(TmainFrm &main)> &scenario)
{
    AppHome::SetDir(home);
    RegisterWindows();
    // sign in, then pass the company profile and the daily tip; the scenario follows in the main
    // window's event loop
    bool ran = false;
    std::unique_ptr<DialogDriver> prompts;
    prompts = std::make_unique<DialogDriver>(QList<DialogDriver::Step>{
        [](QDialog *dlg) {
            QCOMPARE(dlg->objectName(), QStringLiteral("LoginFrm"));
            Child<QPushButton>(dlg, "OkBtn1")->click();
        },
        [](QDialog *dlg) { dlg->reject(); },
        [&prompts, &ran, &scenario](QDialog *dlg) {
            dlg->reject();
            // Deferred so the rejected prompt finishes closing before the driver is destroyed and
            // the scenario starts.
            QTimer::singleShot(0, qApp, [&prompts, &ran, &scenario] {
                prompts.reset();
                if (TmainFrm *main = mainWindow()) {
                    ran = true;
                    scenario(*main);
                    main->close();
                } else {
                    QCoreApplication::quit();
                }
            });
        }});
    // a prompt that never comes must not leave the program running
    QTimer::singleShot(120000, qApp, &QCoreApplication::quit);
    TStartup startup;
    // Success needs a zero exit code, a scenario that ran, and a reached third prompt, since only
    // that step resets prompts.
    return startup.Execute() == 0 && ran && !prompts;
}
