#include "mainsession.h"

#include "mainfrm.h"

#include "data/messagebox.h"
#include "ledger/session.h"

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
    TSession &session = Session();
    const QString login = session.Operator.LoginId();
    session.Load();
    m_main.LoadNavigation();
    m_main.LoadToolsMenu();
    m_main.LoadDocMenu();
    if (session.Operator.LoginId().isEmpty()) {
        m_lostLogin = login;
        return false;
    }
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
