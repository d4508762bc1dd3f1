/*
 * Builds the about dialog from a table of caption and value rows, laid out in a two-column grid
 * beside the product icon. A company button and an OK button sit below a sunken rule. Web and mail
 * values become clickable links made by the two helpers; the other values are plain text the user
 * can select and copy. The company button passes Company() to TCompanyInfoFrm::Edit, with this
 * dialog as parent.
 */
#include "aboutfrm.h"

#include "widgets/commandroute.h"
#include "admin/company.h"
#include "admin/companyinfofrm.h"
#include "admin/product.h"
#include "data/apphome.h"
#include "data/database.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {
// The subject goes in as a query item, so a non-ASCII subject arrives percent-encoded and the
// encoded URL is plain ASCII for fromLatin1. Escaping both the href and the shown address keeps
// characters such as & or quotes from breaking the markup.
QString mailLink(const QString &address, const QString &subject)
{
    QUrl url(QStringLiteral("mailto:") + address);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), subject);
    url.setQuery(query);
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(QString::fromLatin1(url.toEncoded()).toHtmlEscaped(), address.toHtmlEscaped());
}

// Builds the same markup as mailLink for any URL. The installation folder row passes a file URL
// here, with the native path as the shown text.
QString link(const QUrl &url, const QString &text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(QString::fromLatin1(url.toEncoded()).toHtmlEscaped(), text.toHtmlEscaped());
}
} // namespace

TaboutFrm::TaboutFrm(QWidget *parent) : QDialog(parent), TaFrm(this)
{
    setObjectName(QStringLiteral("aboutFrm"));
    setWindowTitle(QStringLiteral("关于..."));

    auto *icon = new QLabel(this);
    icon->setPixmap(QPixmap(QStringLiteral(":/images/tavlo.png")));
    icon->setAlignment(Qt::AlignTop);

    const QString home = AppHome::Dir();
    // Each row's name becomes the object name of its value label. The rich flag marks rows whose
    // value is HTML with links.
    const struct {
        const char *name;
        QString caption;
        QString value;
        bool rich;
    } rows[] = {
        {"lblProduct", QStringLiteral("产品名称:"), AppTitle, false},
        {"lblVersion", QStringLiteral("产品版本:"), QStringLiteral("%1 %2").arg(AppEdition, AppBuild()), false},
        {"lblCode", QStringLiteral("产品代码:"), AppCode, false},
        {"lblWeb", QStringLiteral("官方网站:"), link(QUrl(MakerWebSite), MakerWebSite), true},
        {"lblSupport", QStringLiteral("技术支持:"), mailLink(MakerSupportMail, QStringLiteral("关于技术问题")), true},
        {"lblSales", QStringLiteral("购买咨询:"), mailLink(MakerSalesMail, QStringLiteral("关于销售")), true},
        {"lblPath", QStringLiteral("安装路径:"), link(QUrl::fromLocalFile(home), QDir::toNativeSeparators(home)), true},
        {"lblData", QStringLiteral("数据地址:"), Database().Location(), false},
    };
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    int row = 0;
    for (const auto &r : rows) {
        auto *caption = new QLabel(r.caption, this);
        auto *value = new QLabel(this);
        value->setObjectName(QLatin1String(r.name));
        // Plain rows use plain text format, so a data location containing < or & is shown
        // literally rather than read as markup.
        value->setTextFormat(r.rich ? Qt::RichText : Qt::PlainText);
        value->setText(r.value);
        // Rich labels open their links in the desktop's browser or mail program and allow clicking
        // and keyboard navigation. Plain labels only allow selecting with the mouse, for example
        // to copy a path.
        value->setOpenExternalLinks(r.rich);
        value->setTextInteractionFlags(r.rich ? Qt::TextBrowserInteraction : Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        caption->setBuddy(value);
        grid->addWidget(caption, row, 0, Qt::AlignTop);
        grid->addWidget(value, row, 1, Qt::AlignTop);
        ++row;
    }
    // Only the value column grows when the dialog is widened.
    grid->setColumnStretch(1, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(8);
    top->addLayout(grid, 1);

    auto *company = new QPushButton(QStringLiteral("用户信息"), this);
    company->setObjectName(QStringLiteral("btnCompany"));
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("OkBtn1"));
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(company);
    buttons->addStretch(1);
    buttons->addWidget(ok);

    auto *bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(bevel);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    TCommandRoute::Connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    TCommandRoute::Connect(company, &QPushButton::clicked, this, [this] { TCompanyInfoFrm::Edit(Company(), true, this); });
}
