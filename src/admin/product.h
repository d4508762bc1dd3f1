#pragma once
#include <QString>

// Product constants shown in the main window caption, the about box and error reports.
inline const QString AppTitle = QStringLiteral("Tavlo设备管理系统");
inline const QString AppEdition = QStringLiteral("通用版 2.2");
inline const QString AppCode = QStringLiteral("DUDOVAR");
// The build label before the publisher tag of cfg.ini is applied.
inline const QString AppBuildBase = QStringLiteral("Build080728");

// The maker's addresses, used by the help menu, the about box and the support forms.
inline const QString MakerWebSite = QStringLiteral("https://www.tavlo.example");
inline const QString MakerSupportMail = QStringLiteral("support@tavlo.example");
inline const QString MakerSalesMail = QStringLiteral("sales@tavlo.example");

// The build label as shown: AppBuildBase until start-up applies the publisher tag.
QString AppBuild();
void SetAppBuild(const QString &label);
// With cfg.ini present the label becomes "(" + AppBuildBase + tag + ")", even for an empty
// tag; without it the bare constant stays.
QString BuildLabel(bool cfgExists, const QString &publisherTag);
