#include "eqihistorypage.h"

#include "auditlogfrm.h"
#include "auditlogset.h"

#include "admin/rights.h"
#include "data/audittrail.h"
#include "screens/zwgridcx.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
const QString NotUpgraded = QStringLiteral("数据库需要升级: 升级之后才有操作日志.");
} // namespace

TEqiHistoryPage::TEqiHistoryPage(QWidget *parent)
    : TEqiPage(parent), m_set(std::make_unique<TAuditLogSet>()), m_grid(new TzwGridcx(this)), m_notice(new QLabel(this))
{
    setObjectName(QStringLiteral("EqiHistoryPage"));
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->SetTag(TAuditLogFrm::LayoutKey);
    m_grid->SetDataSet(&m_set->Query());
    m_grid->SetDefaultLayout(TAuditLogFrm::DefaultLayout);
    m_grid->LoadLayout(TAuditLogFrm::LayoutKey);
    m_notice->setObjectName(QStringLiteral("NoticeLabel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_notice);
    layout->addWidget(m_grid, 1);
}

TEqiHistoryPage::~TEqiHistoryPage() { m_grid->SetDataSet(nullptr); }

void TEqiHistoryPage::LoadEquipment(const REquipment &rec)
{
    // the log is read with the right to read it, as in its window; a database without the log
    // says so instead of failing each time the page shows
    const bool allowed = HasRight(Rights::AuditLog);
    const bool ready = allowed && TAuditTrail::Exists(m_set->Db());
    m_notice->setText(!allowed ? QStringLiteral("对不起,您没有查阅操作日志的权限,请与管理员联系(%1).").arg(Rights::AuditLog) : NotUpgraded);
    m_notice->setVisible(!ready);
    m_grid->setVisible(ready);
    if (ready)
        m_set->ForEquipment(rec.Id);
}
