/*
 * Shows one sub-ledger's fields in a grid, which reads a TAccountfieldsSet the dialog owns and
 * opens for the sub-ledger's Id. Each command first reads the current row through currentField,
 * which gives nothing for an inactive or empty list. It then edits, drops or moves that field
 * through the same set. Adding and changing go through TAccountFieldEditFrm, with the set's
 * SaveRec as the save handler, so each change is stored as soon as its dialog is confirmed.
 */
#include "accountfieldlistfrm.h"

#include "widgets/commandroute.h"
#include "accountdlgs.h"
#include "defaultlayouts.h"
#include "zwgridcx.h"
#include "widgets/zwmenu.h"

#include "data/messagebox.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TAccountFieldListFrm::TAccountFieldListFrm(const RAccount &account, QWidget *parent)
    : QDialog(parent), TaFrm(this), m_account(account), m_grid(new TzwGridcx(this))
{
    setObjectName(QStringLiteral("AccountFieldListFrm"));
    setWindowTitle(account.AcountName);
    resize(560, 360);

    // The set is opened before the grid is bound, so the default layout can find the columns it
    // names.
    m_fields.OpenFields(account.Id);
    m_grid->setObjectName(QStringLiteral("zwGridcx1"));
    m_grid->SetDataSet(&m_fields.Query());
    m_grid->SetTag(LayoutKey);
    m_grid->SetDefaultLayout(ShownColumnsLayout(m_fields.Query(), {QStringLiteral("FldLabel"), QStringLiteral("FldIndex"),
                                                                   QStringLiteral("FldNote")}));
    m_grid->LoadLayout(LayoutKey);
    // A double-click goes through the action, so it takes the same path as the "修改" button. The
    // lambda only runs after m_editAction has been set below.
    m_grid->SetOnDblClick([this] { m_editAction->trigger(); });

    m_newAction = NewCommandAction(this, QStringLiteral("添加"), "NewAction1", QStyle::SP_FileIcon, &TAccountFieldListFrm::NewAction1Execute);
    m_editAction = NewCommandAction(this, QStringLiteral("修改"), "EditAction1", QStyle::SP_FileDialogDetailedView,
                                    &TAccountFieldListFrm::EditAction1Execute);
    m_deleteAction = NewCommandAction(this, QStringLiteral("删除"), "DeleteAction1", QStyle::SP_TrashIcon,
                                      &TAccountFieldListFrm::DeleteAction1Execute);
    m_upAction = NewCommandAction(this, QStringLiteral("上移"), "UpAction1", QStyle::SP_ArrowUp, &TAccountFieldListFrm::UpAction1Execute);
    m_downAction = NewCommandAction(this, QStringLiteral("下移"), "DownAction1", QStyle::SP_ArrowDown,
                                    &TAccountFieldListFrm::DownAction1Execute);
    m_close = new QPushButton(QStringLiteral("返回"), this);
    m_close->setObjectName(QStringLiteral("Button1"));
    // "返回" only closes the dialog. Changes were already stored command by command, and Execute
    // ignores the dialog's result.
    TCommandRoute::Connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto *row = new QHBoxLayout(this);
    row->addWidget(m_grid, 1);
    row->addLayout(CommandColumn(this, {m_newAction, m_editAction, m_deleteAction, m_upAction, m_downAction}, m_close));
}

TAccountFieldListFrm::~TAccountFieldListFrm()
{
    // the grid, a child, outlives the set it shows
    m_grid->SetDataSet(nullptr);
}

void TAccountFieldListFrm::Execute(const RAccount &account, QWidget *parent)
{
    TAccountFieldListFrm dlg(account, parent);
    dlg.exec();
}

bool TAccountFieldListFrm::currentField(RAccountfield &rec) const
{
    const TDataSet &q = m_fields.Query();
    if (!q.Active() || q.IsEmpty())
        return false;
    m_fields.GetRec(rec);
    return true;
}

void TAccountFieldListFrm::editField(RAccountfield rec)
{
    // The record is a copy, so the field dialog's changes reach the database only through SaveRec,
    // never through the caller's record.
    TAccountFieldEditFrm::Execute(rec, [this](RAccountfield &r) { return m_fields.SaveRec(r); }, m_fields, this);
}

void TAccountFieldListFrm::NewAction1Execute()
{
    // The field dialog treats a record with Id 0 as new, offering a blank type that must be
    // chosen. The sub-ledger's Id ties the new field to this sub-ledger.
    RAccountfield rec;
    rec.AcountId = m_account.Id;
    editField(rec);
}

void TAccountFieldListFrm::EditAction1Execute()
{
    // an empty list has no field to change
    RAccountfield rec;
    if (currentField(rec))
        editField(rec);
}

void TAccountFieldListFrm::DeleteAction1Execute()
{
    RAccountfield rec;
    if (!currentField(rec))
        return;
    // The field is dropped only after confirmation, because the warning says its data goes with
    // it.
    if (ConfirmOkCancel(QStringLiteral("\r\n确定要删除该字段吗? 相关数据也会被删除!\t"), MessageBoxes::Kind::Warning))
        m_fields.DropField(rec);
}

void TAccountFieldListFrm::move(bool up)
{
    RAccountfield rec;
    if (!currentField(rec))
        return;
    // The set does the reordering. Without the requery below, the grid would still show the old
    // order.
    if (up)
        m_fields.MoveUp(rec);
    else
        m_fields.MoveDown(rec);
    // the moved field stays the current one
    m_fields.Requery(QStringLiteral("Id"));
}

void TAccountFieldListFrm::UpAction1Execute() { move(true); }

void TAccountFieldListFrm::DownAction1Execute() { move(false); }
