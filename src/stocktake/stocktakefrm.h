#pragma once
#include "stocktakematcher.h"

#include "widgets/forms.h"

#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QTableView;
class QTimer;
class TScanEdit;
class TScanQueue;
class TScanSounds;
class TStockTakeModel;

// "盘点管理": a stock-take chosen at the top, the place or department being counted, the scan
// field (a scanner acting as a keyboard, or typing), the counts as filters of one grid, and the
// commands: new stock-take, a terminal's file, the camera, closing, the reports. Every scan is
// stored as its own row at once; the scans of other workstations come in as they commit them
// (every few seconds where the engine does not tell of commits).
class TStockTakeFrm : public TBasicFrm {
    Q_OBJECT
public:
    explicit TStockTakeFrm(QWidget *parent = nullptr);
    ~TStockTakeFrm() override;
    QList<QAction *> MenuActions() const override;

    // Shows a stock-take; 0: none.
    void ShowStockTake(int id);
    int CurrentId() const { return m_take.Id; }
    const RStockTake &Current() const { return m_take; }
    const TStockTakeMatcher &Matcher() const { return *m_matcher; }
    TStockTakeModel *Model() const { return m_model; }
    // The result of the scan handled last.
    TScanResult LastResult() const { return m_lastResult; }
    int PendingScans() const;

    // The commands.
    void NewClick();
    void ImportClick();
    void ImportFile(const QString &fileName);
    void CameraClick();
    void CloseStockTakeClick();
    // Takes back the scan of the grid's current row, or the terminal's file it came from.
    void TakeBackClick();
    // Takes back the open stock-take shown, with its scans.
    void DiscardClick();
    void PrintClick(int reportGroup);
    // Reads the scans stored since the last read, this workstation's and the others'.
    void RefreshScans();

private:
    void fillList();
    // The others' scans read in while the stock-take is open; a failure is shown in the result line.
    void followScans();
    bool handleScan(const QString &text);
    RStockTakeScan newScan(const QString &text) const;
    // Marks the grid's row of a scan (a position in the matcher's scans) and brings it into view.
    void showScan(int scan);
    void showCounts();
    void showResult(TScanResult result, const QString &text);
    void enableCommands();
    QString countingDept() const;
    QString countingPlace() const;

    RStockTake m_take;
    std::vector<RStockTakeExpected> m_expected;
    std::unique_ptr<TStockTakeMatcher> m_matcher;
    qint64 m_lastScanId = 0;
    TScanResult m_lastResult = TScanResult::None;

    QComboBox *m_takes;
    QComboBox *m_dept;
    QComboBox *m_place;
    QCheckBox *m_byFactoryCode;
    QCheckBox *m_byMainCode;
    TScanEdit *m_scan;
    QLabel *m_result;
    QButtonGroup *m_filters;
    QTableView *m_grid;
    TStockTakeModel *m_model;
    TScanQueue *m_queue;
    TScanSounds *m_sounds;
    QTimer *m_refresh;
    QMenu *m_menu;
    QAction *m_newAct;
    QAction *m_importAct;
    QAction *m_cameraAct;
    QAction *m_closeAct;
    QAction *m_takeBackAct;
    QAction *m_discardAct;
    QList<QAction *> m_printActs;
};
