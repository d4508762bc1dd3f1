#pragma once
#include "assetfilesets.h"
#include "gridpage.h"

#include "widgets/forms.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

// "验收": one acceptance check; on OK it is stored and the equipment's acceptance state
// follows its newest check.
class TCheckupEditFrm : public TADlgFrm {
    Q_OBJECT
public:
    TCheckupEditFrm(const RCheckup &rec, QWidget *parent = nullptr);
    const RCheckup &Record() const { return m_rec; }

protected:
    bool CanClose() override;

private:
    RCheckup m_rec;
    QDateEdit *m_date;
    QComboBox *m_result, *m_checkman, *m_sanctionman;
    QLineEdit *m_remark;
};

// "验收": the equipment's acceptance checks, the newest first. Right 104 for every change.
class TCheckupPage : public TGridPage {
    Q_OBJECT
public:
    static constexpr int LayoutKey = 104;
    explicit TCheckupPage(QWidget *parent = nullptr);
    TCheckupSet &Set() { return m_set; }

protected:
    void OpenRows(int eqiId) override { m_set.OpenFor(eqiId); }
    void AddRow() override;
    void EditRow() override;
    void DeleteRow() override;

private:
    // After a change: the rows again, and the equipment's acceptance state to the editor.
    void stored(int currentId);
    TCheckupSet m_set;
};
