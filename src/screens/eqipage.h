#pragma once
#include "ledger/equipmentrec.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

// A page that a module adds to the equipment editor (pictures, accessories, history, ...): it
// lists what belongs to the equipment shown and stores its own rows, apart from the editor's
// save. A page reads only when it is in front, so stepping through the list stays as fast as
// without it; an equipment not stored yet has nothing of its own and the page is disabled.
class TEqiPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The editor shows another equipment, or the same one saved again.
    void SetEquipment(const REquipment &rec);
    const REquipment &Equipment() const { return m_record; }

Q_SIGNALS:
    // The page has stored a column of the equipment itself (the acceptance state follows the
    // newest check): the editor shows the value, so that its own save keeps it.
    void equipmentStored(const QString &column, const QVariant &value);

protected:
    // Reads and shows what belongs to the equipment; called when the page comes to the front
    // with an equipment it has not shown yet.
    virtual void LoadEquipment(const REquipment &rec) = 0;
    void showEvent(QShowEvent *event) override;

private:
    void loadIfStale();

    REquipment m_record;
    bool m_stale = true;
};

// "数据库需要升级..." naming what needs it; the same words in every page that needs the upgrade.
QString UpgradeNeededText(const QString &what);

// The pages the modules register before any editor is built; every editor shows them after
// its own pages, in the order registered.
namespace EqiPages {
using TFactory = std::function<TEqiPage *(QWidget *parent)>;
struct TEntry {
    QString Caption;
    TFactory Create;
};
void Register(const QString &caption, TFactory create);
const QList<TEntry> &Registered();
void Clear();
} // namespace EqiPages
