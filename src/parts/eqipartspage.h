#pragma once
#include "screens/eqipage.h"

#include <memory>

class QLabel;
class TEqiPartMoveSet;
class TzwGridcx;

// The equipment editor's "备件" page: the parts issued into the equipment shown and returned
// from it.
class TEqiPartsPage : public TEqiPage {
    Q_OBJECT
public:
    explicit TEqiPartsPage(QWidget *parent = nullptr);
    ~TEqiPartsPage() override;

    TzwGridcx *Grid() const { return m_grid; }
    TEqiPartMoveSet &ResultSet() const { return *m_set; }

protected:
    void LoadEquipment(const REquipment &rec) override;

private:
    std::unique_ptr<TEqiPartMoveSet> m_set;
    TzwGridcx *m_grid;
    QLabel *m_notice;
};
