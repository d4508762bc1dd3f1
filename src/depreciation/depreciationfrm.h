#pragma once
#include "reports/rep.h"

#include <QWidget>
#include <vector>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;
class TDepreciationLedger;
struct RDeprListRow;

// "计提折旧": chooses a month, previews its depreciation by department and finance category,
// posts it (in one transaction, with progress and cancel), closes it and takes back the last
// open month; the work of units-of-production equipment is entered month by month; prints the
// detail and summary of a range of months and the net values as of the month.
class TDepreciationFrm : public QWidget {
    Q_OBJECT
public:
    explicit TDepreciationFrm(QWidget *parent = nullptr);
    ~TDepreciationFrm() override;

    int Month() const;
    void SetMonth(int month);
    // Reads the month again: its state, the summary and the work grid.
    void Preview();
    void Post();
    void CloseMonth();
    void UndoLast();
    void SaveWork();
    // Fills the work grid from a file of codes and work (saved with "保存工作量" after checking).
    void ImportWork(const QString &fileName);
    // A report of the depreciation group: detail and summary over the months from the report's
    // first month to the window's month, the net values as of the window's month.
    TReportDataSets ReportData(int reportGroup) const;
    void PrintReport(int reportGroup);
    int ReportFrom() const;
    void SetReportFrom(int month);

    QTableWidget *SummaryGrid() const { return m_summary; }
    QTableWidget *WorkGrid() const { return m_work; }
    QLabel *StateLabel() const { return m_state; }

private:
    void fillSummary(const std::vector<RDeprListRow> &rows);
    void fillWork(const TDepreciationLedger &ledger, const std::vector<RDeprListRow> &rows, bool open);

    QDateEdit *m_month;
    QDateEdit *m_from;
    QLabel *m_state;
    QTabWidget *m_tabs;
    QTableWidget *m_summary;
    QTableWidget *m_work;
    QPushButton *m_saveWork;
    QPushButton *m_importWork;
    bool m_mayPost = false;
};
