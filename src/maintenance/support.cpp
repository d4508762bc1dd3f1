/*
 * Builds the user-facing texts of the support windows and the error report's OS line from the
 * session's support settings and the running system. The contact texts read the QQ and mail
 * settings trimmed and leave out any part whose value is empty. The OS line uses a table of
 * Windows names on Windows and Qt's system information elsewhere.
 */
#include "support.h"

#include <QOperatingSystemVersion>
#include <QStringList>
#include <QSysInfo>

TSupportSettings &SupportSettings() { return Session().SupportSettings; }

QString NoAddressMessage()
{
    return QStringLiteral("没有配置接收报告的网址 (cfg.ini 的 [support] 节中的 url), 不能发送.");
}

QString SendFailedMessage()
{
    const QString qq = SupportSettings().Qq.trimmed();
    // A blank QQ number gives the short message with no contact hint.
    if (qq.isEmpty())
        return QStringLiteral("对不起,发送失败,请检查网络后重试.");
    return QStringLiteral("对不起,发送失败,请检查网络后重试,如果仍不成功请与我们QQ联系%1.").arg(qq);
}

QString ContactParagraph()
{
    const QString qq = SupportSettings().Qq.trimmed();
    const QString mail = SupportSettings().Mail.trimmed();
    QString ways;
    // With both a QQ number and a mail set, both are named and joined by 或. With neither set, the
    // result is empty, so appending it adds nothing.
    if (!qq.isEmpty() && !mail.isEmpty())
        ways = QStringLiteral("QQ(%1)或电子邮件(%2)").arg(qq, mail);
    else if (!qq.isEmpty())
        ways = QStringLiteral("QQ(%1)").arg(qq);
    else if (!mail.isEmpty())
        ways = QStringLiteral("电子邮件(%1)").arg(mail);
    else
        return QString();
    return QStringLiteral("\r\n\r\n如果问题仍未解决,欢迎通过%1与我们联系,我们会尽快答复您.").arg(ways);
}

QString WindowsVersionName(int platform, int major, int minor)
{
    switch (platform) {
    case 0: return QStringLiteral("Windows 3.1");
    case 1:
        if (major != 4)
            return QStringLiteral("Unknown Win32 flatform");
        switch (minor) {
        case 0: return QStringLiteral("Windows 95");
        case 10: return QStringLiteral("Windows 98");
        case 90: return QStringLiteral("Windows ME");
        default: return QStringLiteral("Windows 9x Series");
        }
    case 2:
        switch (major) {
        case 3: return minor == 51 ? QStringLiteral("Windows NT 3.51") : QStringLiteral("Unknown WinNT 3 flatform");
        case 4: return minor == 0 ? QStringLiteral("Windows NT 4.0") : QStringLiteral("Unknown WinNT 4 flatform");
        case 5:
            if (minor == 0)
                return QStringLiteral("Windows 2000");
            return minor == 1 ? QStringLiteral("Windows XP") : QStringLiteral("Windows Server 2003");
        case 6: return minor == 0 ? QStringLiteral("Windows LongHorn") : QStringLiteral("Windows .Net Server");
        default: return QStringLiteral("Unknown WinNT flatform");
        }
    default: return QString();
    }
}

QString OsDescription()
{
    const QString shape = QStringLiteral("%1 Version %2.%3 Build %4.%5");
#ifdef Q_OS_WIN
    const QOperatingSystemVersion v = QOperatingSystemVersion::current();
    // Platform 2 is always passed, so only the NT branch applies. The fifth field gets an empty
    // string and leaves a trailing dot: 5, 1 and build 2600 give "Windows XP Version 5.1 Build
    // 2600.".
    return shape.arg(WindowsVersionName(2, v.majorVersion(), v.minorVersion())).arg(v.majorVersion()).arg(v.minorVersion())
        .arg(v.microVersion()).arg(QString());
#else
    const QStringList version = QSysInfo::productVersion().split(QLatin1Char('.'));
    bool numeric = false;
    const int major = version.value(0).toInt(&numeric);
    const QString name = QSysInfo::prettyProductName();
    const QString kernel = QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion();
    // A version whose first part is not a number cannot fill the numeric shape, so name and kernel
    // are given alone. Otherwise missing parts count as 0: "12.3" gives Version 12.3 Build 0, a
    // dot, then the kernel.
    if (!numeric)
        return name + QLatin1Char(' ') + kernel;
    return shape.arg(name).arg(major).arg(version.value(1).toInt()).arg(version.value(2).toInt()).arg(kernel);
#endif
}
