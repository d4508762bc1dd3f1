/*
 * Opens the read-me and what's-new files from the home folder, the maker's web site and a support
 * mail, each through the desktop's default handler.
 */
#include "project.h"

#include "product.h"

#include "data/apphome.h"

#include <QDesktopServices>
#include <QUrl>
#include <QUrlQuery>

void TProject::ShowReadme() { QDesktopServices::openUrl(QUrl::fromLocalFile(AppHome::File(QStringLiteral("readme.txt")))); }

void TProject::ShowWhatsNew() { QDesktopServices::openUrl(QUrl::fromLocalFile(AppHome::File(QStringLiteral("whatsnew.txt")))); }

void TProject::OpenWebSite() { QDesktopServices::openUrl(QUrl(MakerWebSite)); }

void TProject::SendMail()
{
    QUrl url(QStringLiteral("mailto:") + MakerSupportMail);
    QUrlQuery query;
    // The subject is the product title followed by 技术支持; QUrlQuery percent-encodes it when the
    // mailto link is built.
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("%1 技术支持").arg(AppTitle));
    url.setQuery(query);
    QDesktopServices::openUrl(url);
}
