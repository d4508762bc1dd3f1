#pragma once
#include "screens/eqipage.h"

#include <QStringList>

class QLabel;
class QPushButton;
class QHBoxLayout;
class QSplitter;
class QStackedWidget;
class QVBoxLayout;
class TQuerySet;
class TzwGridcx;

// A page of the equipment file: a row of command buttons over a grid of the equipment's rows
// with its saved column layout. The rights to add, change and delete are tested when the
// command runs, so a refused operator sees why. A database without the module's tables says
// that it needs the upgrade instead of failing on them.
class TGridPage : public TEqiPage {
    Q_OBJECT
public:
    QPushButton *AddBtn() const { return m_add; }
    QPushButton *EditBtn() const { return m_edit; }
    QPushButton *DeleteBtn() const { return m_delete; }
    TzwGridcx *Grid() const { return m_grid; }
    // The message shown in place of the grid, empty while the grid is shown.
    QString Notice() const;

protected:
    // layoutKey: the grid's key among the saved layouts; columns: those shown until the user
    // saves a layout of his own.
    TGridPage(QWidget *parent, int layoutKey, const QStringList &columns, bool needsUpgrade);
    // The descendant's set, once it is made.
    void BindSet(TQuerySet &set);

    void LoadEquipment(const REquipment &rec) override;
    virtual void OpenRows(int eqiId) = 0;
    virtual void AddRow() = 0;
    virtual void EditRow() = 0;
    virtual void DeleteRow() = 0;
    // More buttons after the three of every page.
    QPushButton *AddButton(const QString &caption, const QString &name, std::function<void()> command);
    // A widget beside the grid, to its right.
    void AddBeside(QWidget *widget);
    // A widget between the buttons and the grid.
    void AddAbove(QWidget *widget);
    // Opens the rows again and keeps the row with the Id current.
    void Reload(int currentId);
    // False with a hint when the grid has no current row.
    bool HasCurrent() const;

private:
    TQuerySet *m_set = nullptr;
    TzwGridcx *m_grid;
    QStackedWidget *m_stack;
    QSplitter *m_splitter;
    QVBoxLayout *m_layout;
    QLabel *m_notice;
    QHBoxLayout *m_buttons;
    QPushButton *m_add;
    QPushButton *m_edit;
    QPushButton *m_delete;
    QStringList m_columns;
    bool m_needsUpgrade;
    bool m_laidOut = false;
    int m_buttonCount = 0;
};

// Throws the upgrade message when the database lacks the newest tables.
void RequireUpgraded(const QString &what);
