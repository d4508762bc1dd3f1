#pragma once
#include "maintenance/backup.h"

class TmainFrm;

// The main window's session around a restore: its windows close first, asking about unsaved
// edits; afterwards the reference data, the key values, the signed-in operator's rights, the
// navigation list and the menus are read from the restored database.
class TMainSession : public TRestoreSession {
public:
    explicit TMainSession(TmainFrm &main) : m_main(main) {}

    bool CloseWindows() override;
    bool Reload() override;
    // Once the backup window is closed: an operator missing from the restored database signs in
    // again, and cancelling ends the program as it does at the start.
    void SignInAgainIfNeeded();

private:
    TmainFrm &m_main;
    QString m_lostLogin;
};
