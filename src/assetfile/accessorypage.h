/*
 * Declares the accessory dialog and the grid page built on TAccessorySet. The page opens its rows
 * for one equipment at a time and hands adding and editing to the dialog.
 */
#pragma once
#include "assetfilesets.h"
#include "gridpage.h"

#include "widgets/forms.h"

#include <array>

class QComboBox;
class QLineEdit;

// "附件": one accessory's fields; on OK it is stored.
class TAccessoryEditFrm : public TADlgFrm {
    Q_OBJECT
public:
    TAccessoryEditFrm(const RAccessory &rec, QWidget *parent = nullptr);
    // Before a successful OK this is the record the dialog was given; afterwards it is the stored
    // one.
    const RAccessory &Record() const { return m_rec; }

protected:
    bool CanClose() override;

private:
    RAccessory m_rec;
    QLineEdit *m_name, *m_partNo, *m_quantity, *m_remark;
    QComboBox *m_class, *m_unit;
    // Entry i of m_str and of m_float uses caption i and caption 3+i of AccessoryFieldCaption.
    std::array<QLineEdit *, 3> m_str, m_float;
};

// "附件": the equipment's accessories. Rights: add 115, change 116, delete 117.
class TAccessoryPage : public TGridPage {
    Q_OBJECT
public:
    // Given to TGridPage as the page's layout key.
    static constexpr int LayoutKey = 115;
    explicit TAccessoryPage(QWidget *parent = nullptr);
    TAccessorySet &Set() { return m_set; }

protected:
    void OpenRows(int eqiId) override { m_set.OpenFor(eqiId); }
    void AddRow() override;
    void EditRow() override;
    void DeleteRow() override;

private:
    TAccessorySet m_set;
};
