#pragma once
#include "ledger/session.h"

#include <QString>


TSupportSettings &SupportSettings();

// Why nothing can be sent when no address is configured, and where to set one.
QString NoAddressMessage();

// The message both senders show when the post fails without an answer.
QString SendFailedMessage();
// The closing paragraph of the error box (two line breaks first), or empty without contacts.
QString ContactParagraph();

// The name the error report gives a Windows version record (platform 0 Win32s, 1 Windows 9x,
// 2 NT); empty for any other platform.
QString WindowsVersionName(int platform, int major, int minor);
// The error report's OS line: "name Version major.minor Build number.extra"; on Windows the
// names of the table above, elsewhere the running system's name, version and kernel.
QString OsDescription();
