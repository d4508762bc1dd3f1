/*
 * Shows the part set's query for the loaded equipment in a grid, or an upgrade notice in its place
 * while the database needs upgrading. The grid's tag and saved layout share one key.
 */
#include "eqipartspage.h"

#include "partset.h"

#include "data/schema.h"
#include "screens/zwgridcx.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int LayoutKey = 161;
}

TEqiPartsPage::TEqiPartsPage(QWidget *parent)
    : TEqiPage(parent), m_set(std::make_unique<TEqiPartMoveSet>()), m_grid(new TzwGridcx(this)), m_notice(new QLabel(this))
{
    setObjectName(QStringLiteral("EqiPartsPage"));
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->SetTag(LayoutKey);
    m_grid->SetDataSet(&m_set->Query());
    m_grid->LoadLayout(LayoutKey);
    m_notice->setObjectName(QStringLiteral("NoticeLabel"));
    m_notice->setText(QStringLiteral("数据库需要升级: 升级之后才能管理备件."));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_notice);
    layout->addWidget(m_grid, 1);
}

// The grid is a child widget deleted after m_set, so it is detached first and never refers to a
// destroyed query.
TEqiPartsPage::~TEqiPartsPage() { m_grid->SetDataSet(nullptr); }

void TEqiPartsPage::LoadEquipment(const REquipment &rec)
{
    // a database not upgraded says so instead of failing each time the page shows
    const bool ready = !TSchema::NeedsUpgrade(m_set->Db());
    m_notice->setVisible(!ready);
    m_grid->setVisible(ready);
    if (ready)
        m_set->ForEquipment(rec.Id);
}
