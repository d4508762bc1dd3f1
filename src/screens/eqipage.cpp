#include "eqipage.h"

void TEqiPage::SetEquipment(const REquipment &rec)
{
    m_record = rec;
    m_stale = true;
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
