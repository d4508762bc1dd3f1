#pragma once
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
// open month; the work of units-of-production equipment is entered month by month.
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

    QTableWidget *SummaryGrid() const { return m_summary; }
    QTableWidget *WorkGrid() const { return m_work; }
    QLabel *StateLabel() const { return m_state; }

private:
    void fillSummary(const std::vector<RDeprListRow> &rows);
    void fillWork(const TDepreciationLedger &ledger, const std::vector<RDeprListRow> &rows, bool open);

    QDateEdit *m_month;
    QLabel *m_state;
    QTabWidget *m_tabs;
    QTableWidget *m_summary;
    QTableWidget *m_work;
    QPushButton *m_saveWork;
    QPushButton *m_importWork;
};
