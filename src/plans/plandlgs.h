#pragma once
#include "plan.h"

#include "widgets/forms.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;

// The plan's entries: kind, cycle (with presets from a week to two years), how it is counted,
// start date, days of warning, responsible person and note. OK checks them and keeps the record
// in Plan(); storing is the caller's.
class TPlanEditDlg : public TADlgFrm {
    Q_OBJECT
public:
    explicit TPlanEditDlg(const RPlan &plan, QWidget *parent = nullptr);
    // Edits Plan; true on OK.
    static bool Execute(RPlan &plan, QWidget *parent);
    const RPlan &Plan() const { return m_plan; }

    QComboBox *KindBox() const { return m_kind; }
    QComboBox *PresetBox() const { return m_preset; }
    QSpinBox *CycleEdit() const { return m_cycle; }
    QComboBox *UnitBox() const { return m_unit; }
    QComboBox *CountedBox() const { return m_counted; }
    QDateEdit *StartEdit() const { return m_start; }
    QSpinBox *WarnEdit() const { return m_warn; }
    QComboBox *HandmanBox() const { return m_handman; }

protected:
    bool CanClose() override;

private:
    RPlan m_plan;
    QComboBox *m_kind;
    QComboBox *m_preset;
    QSpinBox *m_cycle;
    QComboBox *m_unit;
    QComboBox *m_counted;
    QDateEdit *m_start;
    QSpinBox *m_warn;
    QComboBox *m_handman;
    QLineEdit *m_note;
};

// A completion of a plan: date, result, cost, certificate number, the scanned certificate's file,
// performed by and note. OK stores it through the plans' store, which moves the plan's due date,
// with the certificate read in under a progress dialog that can cancel the whole completion.
// Given a stored completion, the dialog corrects it instead (its certificate stays as it is).
class TPlanDoneDlg : public TADlgFrm {
    Q_OBJECT
public:
    TPlanDoneDlg(const RPlan &plan, QWidget *parent = nullptr, const RPlanDone *stored = nullptr);
    // true when a completion was stored.
    static bool Execute(const RPlan &plan, QWidget *parent);
    // true when the stored completion was corrected.
    static bool Edit(const RPlan &plan, const RPlanDone &stored, QWidget *parent);

    QDateEdit *DoneEdit() const { return m_done; }
    QComboBox *ResultBox() const { return m_result; }
    QLineEdit *CostEdit() const { return m_cost; }
    QLineEdit *CertEdit() const { return m_cert; }
    QComboBox *DoneByBox() const { return m_doneBy; }
    QLineEdit *NoteEdit() const { return m_note; }
    QLineEdit *CertFileEdit() const { return m_certFile; }

protected:
    bool CanClose() override;

private:
    RPlan m_plan;
    // the completion corrected; Id 0 for a new one
    RPlanDone m_stored;
    QLineEdit *m_certFile;
    QDateEdit *m_done;
    QComboBox *m_result;
    QLineEdit *m_cost;
    QLineEdit *m_cert;
    QComboBox *m_doneBy;
    QLineEdit *m_note;
};
