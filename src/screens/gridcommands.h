#pragma once
#include <QList>
#include <QString>
#include <QStyle>
#include <functional>

class QAction;
class QBoxLayout;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class QWidget;
class TzwGridcx;

// How the list windows offer their grid's own commands (export, columns, layouts, sort), so
// that every list shows them alike.
namespace GridCommands {

// The tool bar of a list window ("ToolBar1"), captions under the icons.
QToolBar *NewToolBar(QWidget *owner);
// A tool bar button whose menu offers items, owned by owner.
QToolButton *NewDropDown(QWidget *owner, const QString &caption, const char *name, QStyle::StandardPixmap icon,
                         const QList<QAction *> &items);
// The end of a list window's tool bar: export (a drop-down), the print commands, configuration
// (a drop-down), a separator and the window's close command.
void AddToToolBar(QToolBar *bar, TzwGridcx *grid, const QList<QAction *> &print, QAction *close, const QString &exportCaption = QStringLiteral("  导出  "),
                  const QString &configCaption = QStringLiteral("配置"));
// "编辑(&E)": the window's own commands, the exports and print.
QMenu *NewEditMenu(QWidget *owner, TzwGridcx *grid, const QList<QAction *> &own, const QList<QAction *> &print);
// "查看(&V)": sort and the column commands.
QMenu *NewViewMenu(QWidget *owner, TzwGridcx *grid);

} // namespace GridCommands

// The buttons "查询" (the default button) and "清空" beside the criteria of a filtered list, each
// running its command through the command route.
struct TQueryButtons {
    QPushButton *Query;
    QPushButton *Clear;

    template <typename Owner>
    TQueryButtons(Owner *owner, void (Owner::*query)(), void (Owner::*clear)()) : TQueryButtons(static_cast<QWidget *>(owner))
    {
        connectTo(owner, [owner, query] { (owner->*query)(); }, [owner, clear] { (owner->*clear)(); });
    }

    // The window's layout: the tool bar, the criteria with these buttons at their right, the grid.
    void Arrange(QWidget *window, QToolBar *bar, QWidget *criteria, TzwGridcx *grid) const;

private:
    explicit TQueryButtons(QWidget *owner);
    void connectTo(QWidget *owner, std::function<void()> query, std::function<void()> clear);
};
