/*
 * Loads a page's data only when it is visible and has an equipment it has not shown yet;
 * SetEquipment and showEvent both funnel into loadIfStale. The module pages are kept in one
 * function-local static list.
 */
#include "eqipage.h"

void TEqiPage::SetEquipment(const REquipment &rec)
{
    m_record = rec;
    m_stale = true;
    // An Id of 0 or below means nothing is stored for the equipment, so the page is disabled.
    setEnabled(rec.Id > 0);
    loadIfStale();
}

void TEqiPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadIfStale();
}

void TEqiPage::loadIfStale()
{
    if (!m_stale || !isVisible())
        return;
    m_stale = false;
    LoadEquipment(m_record);
}

namespace EqiPages {

namespace {
QList<TEntry> &entries()
{
    static QList<TEntry> list;
    return list;
}
} // namespace

void Register(const QString &caption, TFactory create) { entries().append({caption, std::move(create)}); }

const QList<TEntry> &Registered() { return entries(); }

void Clear() { entries().clear(); }

} // namespace EqiPages

QString UpgradeNeededText(const QString &what)
{
    return QStringLiteral("数据库需要升级后才能使用%1. 请由有操作员管理权限的操作员登录, 按提示升级数据库.").arg(what);
}
