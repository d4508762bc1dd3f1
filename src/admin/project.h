#pragma once

// The help menu's project commands: the read-me and what's-new files of the home folder, the
// maker's web site and a support mail. Each opens with the desktop's default program, which
// reports a missing file itself.
class TProject {
public:
    static void ShowReadme();
    static void ShowWhatsNew();
    static void OpenWebSite();
    static void SendMail();
};
