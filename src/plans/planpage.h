#pragma once
#include "duelist.h"
#include "plan.h"

#include "screens/eqipage.h"

#include <memory>

class QLabel;
class QPushButton;
class TzwGridcx;

// The equipment editor's page "计划": the equipment's plans with their state, buttons to add,
// change, delete and complete them (right "计划管理"), and the history of completions, whose
// certificates open from there and whose latest one per plan can be corrected or deleted.
class TPlanPage : public TEqiPage {
    Q_OBJECT
public:
    static constexpr int PlanLayoutKey = 131;
    static constexpr int HistoryLayoutKey = 132;

    explicit TPlanPage(QWidget *parent = nullptr);
    ~TPlanPage() override;

    TDueListSet &Plans() const { return *m_plans; }
    TPlanDoneSet &History() const { return *m_history; }
    TzwGridcx *PlanGrid() const { return m_planGrid; }
    TzwGridcx *HistoryGrid() const { return m_historyGrid; }
    QPushButton *AddButton() const { return m_add; }
    QPushButton *EditButton() const { return m_edit; }
    QPushButton *DeleteButton() const { return m_delete; }
    QPushButton *CompleteButton() const { return m_complete; }
    QPushButton *OpenCertButton() const { return m_openCert; }
    QPushButton *EditDoneButton() const { return m_editDone; }
    QPushButton *DeleteDoneButton() const { return m_deleteDone; }

    void AddPlan();
    void EditPlan();
    void DeletePlan();
    void CompletePlan();
    // Correct or delete the completion chosen in the history, which must be its plan's latest.
    void EditCompletion();
    void DeleteCompletion();
    // Opens the certificate of the completion chosen in the history as the equipment's 文件 page
    // opens a document.
    void OpenCertificate();

protected:
    void LoadEquipment(const REquipment &rec) override;

private:
    bool currentPlan(RPlan &plan) const;
    bool currentCompletion(RPlanDone &done, RPlan &plan) const;
    void reload();

    std::unique_ptr<TDueListSet> m_plans;
    std::unique_ptr<TDueWhere> m_where;
    std::unique_ptr<TPlanDoneSet> m_history;
    TzwGridcx *m_planGrid;
    TzwGridcx *m_historyGrid;
    QLabel *m_notice;
    QPushButton *m_add;
    QPushButton *m_edit;
    QPushButton *m_delete;
    QPushButton *m_complete;
    QPushButton *m_openCert;
    QPushButton *m_editDone;
    QPushButton *m_deleteDone;
};
