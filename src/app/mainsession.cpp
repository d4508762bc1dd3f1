/*
 * Carries the main window through a database restore. CloseWindows stops at the first list window
 * that refuses to close. Reload reads the reference data, navigation, menus and the operator's
 * rights again. SignInAgainIfNeeded acts only after a Reload that lost the login.
 */
#include "mainsession.h"

#include "mainfrm.h"
#include "startup.h"

#include "admin/keyvalue.h"
#include "admin/operator.h"
#include "admin/options.h"
#include "data/recordset.h"
#include "data/zwlib.h"
#include "ledger/coderight.h"

#include <QMdiArea>
#include <QMdiSubWindow>

bool TMainSession::CloseWindows()
{
    for (QMdiSubWindow *sub : m_main.MdiArea()->subWindowList())
        if (!sub->close())
            return false;
    return true;
}

bool TMainSession::Reload()
{
    TStartup::LoadReferenceData();
    // sets that keep their rows until closed are read again on their next use
    ScratchSet().DataSet().Close();
    m_main.LoadNavigation();
    m_main.LoadToolsMenu();
    m_main.LoadDocMenu();
    // The login is taken before Load. An operator absent from the restored database leaves LoginId
    // empty, and that saved login is what SignInAgainIfNeeded later names.
    const QString login = CurrentOperator().LoginId();
    CurrentOperator().Load(login);
    if (CurrentOperator().LoginId().isEmpty()) {
        m_lostLogin = login;
        return false;
    }
    TCodeRightSet::LoadCodeRights(login);
    m_main.OpenNavigationWindow(TmainFrm::TNavWindow::Equipment);
    return true;
}

void TMainSession::SignInAgainIfNeeded()
{
    if (m_lostLogin.isEmpty())
        return;
    InfoBox(QStringLiteral("恢复后的数据库中没有操作员 \"%1\",请重新登陆.").arg(m_lostLogin));
    m_lostLogin.clear();
    if (!m_main.SignIn()) {
        m_main.close();
        return;
    }
    m_main.OpenNavigationWindow(TmainFrm::TNavWindow::Equipment);
}
