// Every list window of the program and every page of the equipment editor, opened in the program
// on a fresh embedded database where nobody has saved a grid layout: each grid shows columns,
// and each window's keyboard mnemonics (Alt+letter) neither take a letter of the main menu bar
// (its own menus and the ones the active window merges into it) nor share one among themselves.
// The statistics chart keeps its share of the window on this workstation.
#include "app/mainfrm.h"
#include "messagerecorder.h"
#include "programrun.h"
#include "records.h"

#include "screens/eqipage.h"
#include "screens/modulewindows.h"
#include "screens/zwgridcx.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// The letter after a single '&' of a caption, upper case; empty when it has none.
QString mnemonic(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return QString();
}

// The captions with a mnemonic that the user reaches in the window as it is shown.
QList<std::pair<QString, QString>> windowMnemonics(QWidget *window)
{
    QList<std::pair<QString, QString>> found;
    auto add = [&](const QString &text) {
        const QString letter = mnemonic(text);
        if (!letter.isEmpty())
            found.append({letter, text});
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window))
            continue;
        if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy())
            add(label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(button->text());
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            add(group->title());
        else if (auto *tabs = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
    }
    return found;
}

// Fails naming the window and the two captions that share a letter.
void checkMnemonics(const QString &window, const QMenuBar *bar, QWidget *content)
{
    QHash<QString, QString> taken;
    for (const QAction *menu : bar->actions()) {
        if (!menu->isVisible())
            continue;
        const QString letter = mnemonic(menu->text());
        if (letter.isEmpty())
            continue;
        QVERIFY2(!taken.contains(letter), qPrintable(QStringLiteral("%1: 菜单 %2 和 %3").arg(window, taken.value(letter), menu->text())));
        taken.insert(letter, menu->text());
    }
    for (const auto &[letter, text] : windowMnemonics(content)) {
        QVERIFY2(!taken.contains(letter), qPrintable(QStringLiteral("%1: %2 和 %3").arg(window, taken.value(letter), text)));
        taken.insert(letter, text);
    }
}

// Fails naming the window and the grid that has a data set but shows no column.
void checkGrids(const QString &window, QWidget *content)
{
    for (TzwGridcx *grid : content->findChildren<TzwGridcx *>()) {
        if (!grid->DataSet())
            continue;
        int shown = 0;
        for (int position = 0; position < grid->ViewColumnCount(); ++position)
            shown += grid->ViewColumnVisible(position) ? 1 : 0;
        QVERIFY2(shown > 0, qPrintable(QStringLiteral("%1: %2 没有显示的列").arg(window, grid->objectName())));
    }
}

// Opens every list window in turn as the navigation and the 管理 menu do, and checks it as the
// active window.
void forEachWindow(TmainFrm &main, const std::function<void(const QString &, QWidget *)> &check)
{
    const std::pair<TmainFrm::TNavWindow, const char *> navigation[] = {
        {TmainFrm::TNavWindow::Equipment, "设备台账"}, {TmainFrm::TNavWindow::Repairs, "维修"}, {TmainFrm::TNavWindow::Moves, "移动"}};
    auto checkActive = [&](const QString &caption) {
        QMdiSubWindow *sub = main.MdiArea()->activeSubWindow();
        QVERIFY2(sub, qPrintable(caption));
        check(caption, sub->widget());
        sub->close();
        QCoreApplication::processEvents();
    };
    for (const auto &[which, caption] : navigation) {
        main.OpenNavigationWindow(which);
        checkActive(QString::fromUtf8(caption));
    }
    for (const ModuleWindows::TEntry &module : ModuleWindows::Registered())
        if (module.Create) {
            main.OpenModuleWindow(module.Caption);
            checkActive(module.Caption);
        }
}

} // namespace

class TestModuleWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gridsShowTheirColumns()
    {
        QTemporaryDir home;
        int windows = 0;
        int pages = 0;
        QVERIFY(RunSignedIn(home.path(), [&](TmainFrm &main) {
            // a window opens without any box on a fresh database
            MessageRecorder boxes;
            forEachWindow(main, [&](const QString &caption, QWidget *window) {
                ++windows;
                checkGrids(caption, window);
            });
            REquipment rec;
            rec.Id = StoreEquipment(QStringLiteral("W1"));
            rec.Code = QStringLiteral("W1");
            for (const EqiPages::TEntry &entry : EqiPages::Registered()) {
                std::unique_ptr<TEqiPage> page(entry.Create(nullptr));
                page->SetEquipment(rec);
                page->show();
                ++pages;
                checkGrids(entry.Caption, page.get());
            }
            QCOMPARE(boxes.texts(), QStringList());
        }));
        QVERIFY(windows >= 8);
        QVERIFY(pages >= 5);
    }

    // The statistics window opens with its chart at a readable share of the window, and at the
    // share the user left it at when it opens again on this workstation.
    void statisticsChartKeepsItsShare()
    {
        QTemporaryDir home;
        auto chartShare = [](TmainFrm &main, const std::function<void(QSplitter *)> &change) {
            MessageRecorder boxes;
            main.resize(1200, 800);
            main.OpenModuleWindow(QStringLiteral("统计"));
            QMdiSubWindow *sub = main.MdiArea()->activeSubWindow();
            sub->showMaximized();
            QCoreApplication::processEvents();
            auto *split = qobject_cast<QSplitter *>(sub->widget()->findChild<TzwGridcx *>(QStringLiteral("StatGrid"))->parentWidget());
            const QList<int> sizes = split->sizes();
            const double share = double(sizes.value(1)) / (sizes.value(0) + sizes.value(1));
            if (change)
                change(split);
            sub->close();
            QCoreApplication::processEvents();
            return share;
        };
        double first = 0;
        QVERIFY(RunSignedIn(home.path(), [&](TmainFrm &main) {
            first = chartShare(main, [](QSplitter *split) {
                const int total = split->sizes().value(0) + split->sizes().value(1);
                split->setSizes({total * 3 / 10, total - total * 3 / 10});
            });
        }));
        QVERIFY2(first >= 0.4 && first <= 0.6, qPrintable(QString::number(first)));
        double again = 0;
        QVERIFY(RunSignedIn(home.path(), [&](TmainFrm &main) { again = chartShare(main, {}); }));
        QVERIFY2(again >= 0.68 && again <= 0.72, qPrintable(QString::number(again)));
    }

    void mnemonicsLeaveTheMenusTheirLetters()
    {
        QTemporaryDir home;
        QVERIFY(RunSignedIn(home.path(), [&](TmainFrm &main) {
            MessageRecorder boxes;
            forEachWindow(main, [&](const QString &caption, QWidget *window) { checkMnemonics(caption, main.menuBar(), window); });
        }));
    }
};

QTEST_MAIN(TestModuleWindows)
#include "tst_modulewindows.moc"
