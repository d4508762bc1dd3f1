/*
 * Shows the departments as a tree under one root node and edits them through a context menu. Fill
 * rebuilds the whole tree from DeptList, placing each node by the two-character prefixes of its
 * code; each node keeps its code in CodeRole beside a "code-name" caption. The add, rename and
 * delete commands check Rights::Departments, change DeptList first, and then patch the tree in
 * place instead of refilling it.
 */
#include "depttree.h"

#include "widgets/commandroute.h"
#include "admin/rights.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "ledger/department.h"
#include "widgets/inputlimits.h"

#include <QContextMenuEvent>
#include <QHash>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>

namespace {

constexpr int CodeRole = Qt::UserRole;

// Example: code "0102" and name "Sales" give the caption "0102-Sales".
QString caption(const QString &code, const QString &name) { return QStringLiteral("%1-%2").arg(code, name); }

// The node before this one when every node is listed in tree order: the last descendant of the
// previous sibling, or else the parent.
QTreeWidgetItem *previousInTree(QTreeWidgetItem *node)
{
    QTreeWidgetItem *parent = node->parent();
    const int index = parent ? parent->indexOfChild(node) : node->treeWidget()->indexOfTopLevelItem(node);
    // For a first child this is its parent; for the first top-level item it is null.
    if (index == 0)
        return parent;
    QTreeWidgetItem *prev = parent ? parent->child(index - 1) : node->treeWidget()->topLevelItem(index - 1);
    // Example: with siblings A and B, where A has children A1 and A2 and A2 has none, the node
    // before B is A2.
    while (prev->childCount() > 0)
        prev = prev->child(prev->childCount() - 1);
    return prev;
}

} // namespace

TDeptTree::TDeptTree(QWidget *parent)
    : QTreeWidget(parent), m_popup(new QMenu(this)), m_rootIcon(style()->standardIcon(QStyle::SP_ComputerIcon)),
      m_deptIcon(style()->standardIcon(QStyle::SP_DirIcon))
{
    setObjectName(QStringLiteral("DeptTree"));
    resize(180, height());
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setStretchLastSection(true);

    // Each menu action runs its command through TCommandRoute.
    auto add = [this](const QString &text, void (TDeptTree::*command)()) {
        QAction *action = m_popup->addAction(text);
        TCommandRoute::Connect(action, &QAction::triggered, this, command);
    };
    add(QStringLiteral("刷新"), &TDeptTree::RefreshClick);
    m_popup->addSeparator();
    add(QStringLiteral("添加子类"), &TDeptTree::AddChildClick);
    add(QStringLiteral("添加同类"), &TDeptTree::AddSiblingClick);
    m_popup->addSeparator();
    add(QStringLiteral("修改"), &TDeptTree::RenameClick);
    add(QStringLiteral("删除(包含子级)"), &TDeptTree::DeleteClick);
}

QTreeWidgetItem *TDeptTree::addNode(QTreeWidgetItem *parent, const QString &code, const QString &name)
{
    auto *node = new QTreeWidgetItem(parent, {caption(code, name)});
    node->setData(0, CodeRole, code);
    node->setIcon(0, m_deptIcon);
    return node;
}

void TDeptTree::Fill()
{
    clear();
    auto *root = new QTreeWidgetItem(this, {QStringLiteral("部门机构")});
    // The root's code is an empty string, and AddChildClick passes that as the parent code when
    // adding under the root.
    root->setData(0, CodeRole, QString());
    root->setIcon(0, m_rootIcon);
    setCurrentItem(root);

    TDeptSet &depts = DeptList();
    depts.Load();
    // Codes come sorted, so a parent is always placed before its children. A department whose
    // parent level is missing goes under its nearest existing ancestor, so every node sits
    // below the departments its code says it belongs to.
    QHash<QString, QTreeWidgetItem *> byCode;
    TDataSet &ds = depts.DataSet();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const QString code = depts.CodeFld->AsString();
        QTreeWidgetItem *parent = root;
        // Tries ever shorter prefixes, two characters at a time: for "010203" it looks up "0102",
        // then "01", and otherwise falls back to the root.
        for (qsizetype len = code.size() - 2; len > 0; len -= 2)
            if (QTreeWidgetItem *found = byCode.value(code.left(len))) {
                parent = found;
                break;
            }
        byCode.insert(code, addNode(parent, code, depts.NameFld->AsString()));
    }
    // The loop leaves the data set at its end; this puts the cursor back on the first record.
    ds.First();
    root->setExpanded(true);
}

// A null node gives an empty code.
QString TDeptTree::CodeOf(const QTreeWidgetItem *node) { return node ? node->data(0, CodeRole).toString() : QString(); }

QString TDeptTree::SelectedPath() const
{
    QString path;
    if (const QTreeWidgetItem *node = currentItem(); node && node != Root())
        DeptList().GetPath(CodeOf(node), path);
    return path;
}

// Walks every node in tree order and selects the first one with that code. When nothing matches,
// the current node stays as it was, which after Fill is the root.
bool TDeptTree::SelectCode(const QString &code)
{
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (CodeOf(*it) == code) {
            setCurrentItem(*it);
            return true;
        }
    return false;
}

void TDeptTree::contextMenuEvent(QContextMenuEvent *event) { m_popup->exec(event->globalPos()); }

bool TDeptTree::askName(const QString &title, const QString &prompt, QString &name)
{
    QInputDialog box(this);
    box.setObjectName(QStringLiteral("InputBox"));
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    // name is both the starting text and, on OK, the result; on cancel it is left unchanged.
    box.setTextValue(name);
    // The dialog's line edit is limited to the department name field through LimitToField.
    if (auto *line = box.findChild<QLineEdit *>())
        LimitToField(line, DeptList().NameFld);
    if (box.exec() != QDialog::Accepted)
        return false;
    name = box.textValue();
    return true;
}

void TDeptTree::addUnder(QTreeWidgetItem *parent, const QString &title, const QString &prompt)
{
    QString name;
    if (!askName(title, prompt, name))
        return;
    // The database is changed first. The new node gets the code that AddChild returns and goes
    // after the parent's existing children.
    const QString code = DeptList().AddChild(CodeOf(parent), name);
    addNode(parent, code, name);
    parent->setExpanded(true);
}

void TDeptTree::RefreshClick() { Fill(); }

void TDeptTree::AddChildClick()
{
    CheckRight(Rights::Departments);
    QTreeWidgetItem *node = currentItem();
    if (!node)
        return;
    addUnder(node, QStringLiteral("添加 %1 的子类").arg(node->text(0)), QStringLiteral("子类名称\t\t"));
}

void TDeptTree::AddSiblingClick()
{
    CheckRight(Rights::Departments);
    QTreeWidgetItem *node = currentItem();
    if (!node)
        return;
    if (node == Root()) {
        InfoBox(QStringLiteral("不能添加根类的同级别类,该类别只能添加子类"));
        return;
    }
    // A sibling is added under the current node's parent.
    addUnder(node->parent(), QStringLiteral("添加 %1 的同级类").arg(node->text(0)), QStringLiteral("类别名称\t\t"));
}

void TDeptTree::RenameClick()
{
    CheckRight(Rights::Departments);
    QTreeWidgetItem *node = currentItem();
    // the root is no department: there is nothing to rename
    if (!node || node == Root()) {
        InfoBox(QStringLiteral("不能操作，因为没有选中项目或者项目为根项."));
        return;
    }
    const QString code = CodeOf(node);
    QString name = DeptList().NameOf(code);
    if (!askName(QStringLiteral("修改"), QStringLiteral("类别名称\t\t"), name))
        return;
    DeptList().Rename(code, name);
    // Only the caption changes; the code and the node's place in the tree stay.
    node->setText(0, caption(code, name));
}

void TDeptTree::DeleteClick()
{
    CheckRight(Rights::Departments);
    QTreeWidgetItem *node = currentItem();
    if (!node || node == Root()) {
        InfoBox(QStringLiteral("不能操作，因为没有选中项目或者项目为根项."));
        return;
    }
    if (!ConfirmDelete(node->text(0)))
        return;
    try {
        DeptList().DeleteBranch(CodeOf(node));
    } catch (const EAbort &) {
        throw;
    } catch (const Exception &e) {
        const auto *dbError = dynamic_cast<const EDatabaseError *>(&e);
        InfoBox(QStringLiteral("删除类别失败，可能的原因是该类别下已有货品资料，这种情况是不能被删除的.\r\n如果是初始使用，请选择“文件”"
                               "菜单里的初始数据功能来清除. 系统描述如下:\r\n")
                + (dbError ? dbError->engineText() : e.message()));
        throw EAbort();
    }
    // The previous node in tree order becomes current before the node goes; deleting the item also
    // removes its children from the tree.
    setCurrentItem(previousInTree(node));
    delete node;
}
