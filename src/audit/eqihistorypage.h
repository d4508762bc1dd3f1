#pragma once
#include "screens/eqipage.h"

#include <memory>

class QLabel;
class TAuditLogSet;
class TzwGridcx;

// The equipment editor's "历史" page: what the log holds of the equipment shown, newest first
// (its own changes and those of its moves, repairs and sub-ledger rows).
class TEqiHistoryPage : public TEqiPage {
    Q_OBJECT
public:
    explicit TEqiHistoryPage(QWidget *parent = nullptr);
    ~TEqiHistoryPage() override;

    TzwGridcx *Grid() const { return m_grid; }
    TAuditLogSet &ResultSet() const { return *m_set; }

protected:
    void LoadEquipment(const REquipment &rec) override;

private:
    std::unique_ptr<TAuditLogSet> m_set;
    TzwGridcx *m_grid;
    QLabel *m_notice;
};
