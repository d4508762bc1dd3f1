#pragma once
#include "statchart.h"
#include "statistics.h"

#include "widgets/forms.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TDBDateTimeEditEh;
class TEqiFindFra;
class TEqiListFrm;
class TStatTable;
class TzwGridcx;

// The statistics ("统计"): the equipment of the finder's criteria grouped by one or two
// groupings, as a table beside its chart. A double click on a row, or a click on a bar or a
// slice, opens the equipment list with the equipment behind that figure.
class TStatisticsFrm : public TBasicFrm {
    Q_OBJECT
public:
    explicit TStatisticsFrm(QWidget *parent = nullptr);
    ~TStatisticsFrm() override;

    QComboBox *Group1Box() const { return m_group1; }
    QComboBox *Group2Box() const { return m_group2; }
    QLineEdit *BandsEdit() const { return m_bands; }
    QDateEdit *AsOfEdit() const { return m_asOf; }
    TDBDateTimeEditEh *FromEdit() const { return m_from; }
    TDBDateTimeEditEh *ToEdit() const { return m_to; }
    QCheckBox *MeasureBox(const QString &name) const;
    QComboBox *ChartKindBox() const { return m_chartKind; }
    QComboBox *ChartMeasureBox() const { return m_chartMeasure; }
    TEqiFindFra *Finder() const { return m_finder; }
    TzwGridcx *Grid() const { return m_grid; }
    TStatChartView *Chart() const { return m_chart; }
    QPushButton *StatBtn() const { return m_statBtn; }
    // The table of the last computation; null before the first.
    TStatTable *Table() const { return m_table.get(); }

    // "统计": the figures of the settings and criteria.
    void StatClick();
    // The equipment list with the equipment behind the figure of the row / of the groups.
    TEqiListFrm *OpenRow(int row);
    TEqiListFrm *OpenFigure(int node1, int node2);
    // "导出表格...": the export wizard on the table (CSV, Excel and the other formats of the grids).
    void ExportClick();
    // "保存图表...": the chart as PNG, SVG or PDF.
    void SaveChartClick();
    void SaveChart(const QString &fileName) const;
    // "打印": the print window of the statistics' report group with the table and the chart.
    void PrintClick();

private:
    QWidget *buildSettings();
    void fillMeasures();
    void showChart();
    RStatRequest request() const;
    void clearResult();

    QTabWidget *m_setup;
    QComboBox *m_group1;
    QComboBox *m_group2;
    QLineEdit *m_bands;
    QDateEdit *m_asOf;
    TDBDateTimeEditEh *m_from;
    TDBDateTimeEditEh *m_to;
    QWidget *m_measurePanel;
    QList<QCheckBox *> m_measures;
    QComboBox *m_chartKind;
    QComboBox *m_chartMeasure;
    TEqiFindFra *m_finder;
    QPushButton *m_statBtn;
    TzwGridcx *m_grid;
    TStatChartView *m_chart;
    std::unique_ptr<TStatTable> m_table;
    // the request the table was computed from, which its figures open
    RStatRequest m_request;
};
