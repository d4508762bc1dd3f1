#pragma once
#include "widgets/forms.h"
#include "dataexport.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class TDataSet;

// The export wizard: the columns to write and their order on the first page, the format and the
// file on the second.
class TDataExporterFrm : public QDialog, public TaFrm {
    Q_OBJECT
public:
    TDataExporterFrm(QWidget *owner, TDataSet *dataSet);

    // The chosen columns' labels, each line ended by CR LF. Writing it chooses the available
    // columns of those labels (letter case aside) in that order; unknown labels are dropped.
    QString SelectedFields() const;
    void SetSelectedFields(const QString &text);

    QListWidget *AvailableList() const { return m_available; }
    QListWidget *ChosenList() const { return m_chosen; }
    QComboBox *FormatBox() const { return m_format; }
    QLineEdit *FileEdit() const { return m_file; }
    QPushButton *NextBtn() const { return m_next; }
    QPushButton *PriorBtn() const { return m_prior; }
    void ShowPage(int page);

private:
    void moveItem(QListWidget *from, QListWidget *to, bool keepFocus = false);
    void updateButtons();
    void formatChosen(int index);
    void browse();
    void nextClicked();
    bool writeFile();

    TDataSet *m_dataSet;
    QTabWidget *m_pages;
    QListWidget *m_available;
    QListWidget *m_chosen;
    QPushButton *m_add, *m_remove, *m_up, *m_down;
    QComboBox *m_format;
    QLineEdit *m_file;
    QPushButton *m_prior, *m_next;
};

// The output menu's "导出...": right Rights::ExportGrid, the wizard on the data set starting with the column
// choice remembered in key value 3, and that choice stored again after a successful export.
void ExportDataSet(TDataSet *dataSet, QWidget *owner);
