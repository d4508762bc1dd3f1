/*
 * Wires a ledger window to its stacked views: SetCommands fills the list tool bar and builds the
 * hidden list menu, and a close is refused while the editor in front may not be left.
 */
#include "ledgerfrm.h"

#include <QCloseEvent>

TLedgerFrm::TLedgerFrm(QWidget *parent) : TBasicFrm(parent), m_views(new TLedgerViews(this)) {}

void TLedgerFrm::SetCommands(const TLedgerCommands &commands, TzwGridcx *grid, const QString &exportCaption,
                             const QString &configCaption, QAction *viewHead)
{
    m_commands = commands;
    FillListToolBar(m_views->ListToolBar(), commands, grid, exportCaption, configCaption);
    m_mainMenu = NewListMenu(this, commands, grid, viewHead);
    m_views->SetListMenu(m_mainMenu);
}

void TLedgerFrm::closeEvent(QCloseEvent *event)
{
    if (!m_views->CanClose()) {
        event->ignore();
        return;
    }
    TBasicFrm::closeEvent(event);
}
