/*
 * Builds the sub-ledger dialog: an icon list filled once from TAccountSet in the constructor, four
 * command actions beside it, and a close button that accepts. Each item keeps the record's Id and
 * notes in custom data roles and its name as text, so AccountOf can rebuild an RAccount without
 * reading the store again. New and rename open TAccountEditFrm with AddAccount or ChangeAccount as
 * its save handler, which store the record first and only then add or refresh the item.
 */
#include "accountlistfrm.h"

#include "widgets/commandroute.h"
#include "accountdlgs.h"
#include "accountfieldlistfrm.h"
#include "widgets/zwmenu.h"

#include "data/messagebox.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Item data roles past Qt::UserRole; the account name is kept as the item's text, not in a role.
enum ItemRole { IdRole = Qt::UserRole, NotesRole };

} // namespace

TAccountListFrm::TAccountListFrm(QWidget *parent) : QDialog(parent), TaFrm(this), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("AccountListFrm"));
    setWindowTitle(QStringLiteral("子台账管理"));
    resize(520, 340);

    m_list->setObjectName(QStringLiteral("ListView1"));
    // Icons sit on a fixed 96x72 grid and reflow when the dialog is resized, and Static movement
    // stops the user dragging them around.
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(32, 32));
    m_list->setGridSize(QSize(96, 72));
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setWordWrap(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    m_newAction = NewCommandAction(this, QStringLiteral("新建"), "NewAction1", QStyle::SP_FileIcon, &TAccountListFrm::NewAction1Execute);
    m_renameAction = NewCommandAction(this, QStringLiteral("重命名"), "RenameAction1", QStyle::SP_FileDialogDetailedView,
                                      &TAccountListFrm::RenameAction1Execute);
    m_fieldListAction = NewCommandAction(this, QStringLiteral("字段"), "FieldListAction1", QStyle::SP_FileDialogListView,
                                         &TAccountListFrm::FieldListAction1Execute);
    m_dropAction = NewCommandAction(this, QStringLiteral("删除"), "DropAction1", QStyle::SP_TrashIcon, &TAccountListFrm::DropAction1Execute);
    m_close = new QPushButton(QStringLiteral("返回"), this);
    m_close->setObjectName(QStringLiteral("Button1"));

    auto *row = new QHBoxLayout(this);
    row->addWidget(m_list, 1);
    row->addLayout(CommandColumn(this, {m_newAction, m_renameAction, m_fieldListAction, m_dropAction}, m_close));

    TCommandRoute::Connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &TAccountListFrm::updateActions);
    // A double click on an item opens its field list by triggering the same action the command
    // column shows.
    TCommandRoute::Connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { m_fieldListAction->trigger(); });

    // The store is read only here; afterwards AddAccount, ChangeAccount and the drop command keep
    // the list in step by hand.
    TAccountSet accounts;
    accounts.OpenAll();
    TDataSet &q = accounts.Query();
    for (q.First(); !q.Eof(); q.Next()) {
        RAccount rec;
        accounts.GetRec(rec);
        addItem(rec);
    }
    // Nothing is selected yet, so this disables rename, fields and drop until an item is picked.
    updateActions();
}

void TAccountListFrm::Execute(QWidget *parent)
{
    TAccountListFrm dlg(parent);
    dlg.exec();
}

// A null item gives a default-constructed RAccount; the values come from the item as last shown,
// not from the store.
RAccount TAccountListFrm::AccountOf(const QListWidgetItem *item)
{
    RAccount rec;
    if (item) {
        rec.Id = item->data(IdRole).toInt();
        rec.AcountName = item->text();
        rec.AcountNotes = item->data(NotesRole).toString();
    }
    return rec;
}

void TAccountListFrm::addItem(const RAccount &rec)
{
    // Giving m_list as parent appends the item at the end and hands its ownership to the list;
    // showAccount fills the empty text.
    auto *item = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirIcon), QString(), m_list);
    showAccount(item, rec);
}

void TAccountListFrm::showAccount(QListWidgetItem *item, const RAccount &rec)
{
    item->setText(rec.AcountName);
    item->setToolTip(rec.AcountNotes);
    item->setData(IdRole, rec.Id);
    item->setData(NotesRole, rec.AcountNotes);
}

void TAccountListFrm::updateActions()
{
    const bool selected = !m_list->selectedItems().isEmpty();
    for (QAction *action : {m_renameAction, m_fieldListAction, m_dropAction})
        action->setEnabled(selected);
}

void TAccountListFrm::NewAction1Execute()
{
    RAccount rec;
    TAccountEditFrm::Execute(rec, [this](RAccount &r) { return AddAccount(r); }, this);
}

void TAccountListFrm::RenameAction1Execute()
{
    if (m_list->selectedItems().isEmpty())
        return;
    // Only the first selected item is used; single selection mode allows no more.
    RAccount rec = AccountOf(m_list->selectedItems().first());
    // The handler receives the edited copy; ChangeAccount finds the items to refresh by Id, not
    // through this item pointer.
    TAccountEditFrm::Execute(rec, [this](RAccount &r) { return ChangeAccount(r); }, this);
}

void TAccountListFrm::FieldListAction1Execute()
{
    if (m_list->selectedItems().isEmpty())
        return;
    TAccountFieldListFrm::Execute(AccountOf(m_list->selectedItems().first()), this);
}

void TAccountListFrm::DropAction1Execute()
{
    if (m_list->selectedItems().isEmpty())
        return;
    QListWidgetItem *item = m_list->selectedItems().first();
    if (!ConfirmOkCancel(QStringLiteral("\r\n确定要删除选中的台账吗? 数据将被永久删除!\t\t"), MessageBoxes::Kind::Warning))
        return;
    // The item is deleted, and so leaves the list, only when the store reports the drop succeeded;
    // a failed drop leaves it shown.
    if (TAccountSet::DropAccount(AccountOf(item)))
        delete item;
    updateActions();
}

namespace {
// SaveRec takes rec by non-const reference and the callers build or refresh the item from rec
// after it returns, so whatever it writes back into rec is what the list shows.
bool storeAccount(RAccount &rec)
{
    TAccountSet accounts;
    accounts.OpenAll();
    return accounts.SaveRec(rec);
}
} // namespace

bool TAccountListFrm::AddAccount(RAccount &rec)
{
    if (!storeAccount(rec))
        return false;
    addItem(rec);
    return true;
}

bool TAccountListFrm::ChangeAccount(RAccount &rec)
{
    if (!storeAccount(rec))
        return false;
    // Every row whose IdRole matches is redrawn; with no match the store is still changed and the
    // list stays as it was.
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->data(IdRole).toInt() == rec.Id)
            showAccount(m_list->item(row), rec);
    return true;
}
