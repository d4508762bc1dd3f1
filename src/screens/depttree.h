#pragma once
#include <QTreeWidget>

class QMenu;

// The department tree: a root "部门机构" with an empty code and one node per department,
// captioned "code-name", each holding its department code. Its context menu refreshes the tree
// and maintains the departments; maintenance needs the right Rights::Departments.
class TDeptTree : public QTreeWidget {
    Q_OBJECT
    Q_PROPERTY(QString SelectedPath READ SelectedPath)
public:
    explicit TDeptTree(QWidget *parent = nullptr);

    // Reloads the department list and rebuilds every node; the root ends up selected.
    void Fill();

    // The full name of the selected department; empty for the root or without a selection.
    QString SelectedPath() const;
    QTreeWidgetItem *Root() const { return topLevelItem(0); }
    QTreeWidgetItem *Selected() const { return currentItem(); }
    // The department code of a node; empty for the root.
    static QString CodeOf(const QTreeWidgetItem *node);
    // Selects the first node in tree order with the code; false (selection kept) when none has it.
    bool SelectCode(const QString &code);

    QMenu *PopupMenu() const { return m_popup; }

    // The commands of the context menu.
    void RefreshClick();
    void AddChildClick();
    void AddSiblingClick();
    void RenameClick();
    void DeleteClick();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &code, const QString &name);
    // Asks for a name in an input box; false when the user cancels.
    bool askName(const QString &title, const QString &prompt, QString &name);
    // Adds a department under the parent node after asking its name.
    void addUnder(QTreeWidgetItem *parent, const QString &title, const QString &prompt);

    QMenu *m_popup;
    QIcon m_rootIcon;
    QIcon m_deptIcon;
};
