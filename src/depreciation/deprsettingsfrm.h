#pragma once
#include <QDialog>

class QTableWidget;

// "折旧设置": the depreciation defaults of each finance category (method, residual rate, life
// in months); a category without a method is not depreciated unless an equipment has its own.
// "导入..." brings in equipment's own terms from a file.
class TDeprSettingsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDeprSettingsFrm(QWidget *parent = nullptr);

    // The categories with defaults, and those the equipment use, one row each.
    void Fill();
    // Stores every row; a row without method, rate and life removes the category's defaults.
    void Save();
    QTableWidget *Grid() const { return m_grid; }
    // Brings in the terms of equipment from a spreadsheet or CSV file (opening balances of
    // assets depreciated before the ledger), after the user confirms how many it changes.
    void ImportTerms(const QString &fileName);

private:
    QTableWidget *m_grid;
};
