#pragma once
#include "ledger/equipmentimport.h"
#include "widgets/forms.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableWidget;
class QTabWidget;

// The equipment import wizard: the file and the options on the first page, which file column
// gives which equipment column on the second, the checked rows on the third, where "导入"
// stores every good row at once.
class TEqiImportFrm : public QDialog, public TaFrm {
    Q_OBJECT
public:
    explicit TEqiImportFrm(QWidget *owner = nullptr);
    ~TEqiImportFrm() override;

    QLineEdit *FileEdit() const { return m_file; }
    QComboBox *SheetBox() const { return m_sheet; }
    QComboBox *ExistingBox() const { return m_existing; }
    QCheckBox *CreateDeptBox() const { return m_createDept; }
    QTableWidget *MappingGrid() const { return m_mapping; }
    QTableWidget *PreviewGrid() const { return m_preview; }
    QLabel *CountLabel() const { return m_count; }
    QPushButton *NextBtn() const { return m_next; }
    QPushButton *PriorBtn() const { return m_prior; }
    QPushButton *CancelBtn() const { return m_cancel; }
    int Page() const;

    // The equipment stored by the import; empty until it ran.
    const QList<int> &ImportedIds() const { return m_result.Ids; }

    // The equipment column chosen for a file column in the mapping grid (empty: ignored).
    void ChooseMapping(int fileColumn, const QString &field);

public Q_SLOTS:
    void reject() override;

private:
    void showPage(int page);
    void nextClicked();
    void priorClicked();
    void browse();
    void fileChanged();
    bool readFile();
    void fillMapping();
    bool check();
    void fillPreview();
    void runImport();

    QTabWidget *m_pages;
    QLineEdit *m_file;
    QComboBox *m_sheet;
    QComboBox *m_existing;
    QCheckBox *m_createDept;
    QTableWidget *m_mapping;
    QTableWidget *m_preview;
    QLabel *m_count;
    QProgressBar *m_progress;
    QPushButton *m_cancel, *m_prior, *m_next;

    std::unique_ptr<TEquipmentImport> m_import;
    TEquipmentImport::TResult m_result;
    bool m_running = false;
    bool m_cancelRequested = false;
};

// "导入..." of the equipment list and "设备导入..." of the main menu: right
// Rights::EquipmentImport, then the wizard starting from the mapping remembered in key value
// KeyValueKey::ImportColumns. Returns the stored equipment's Ids (empty when nothing was imported).
QList<int> ImportEquipment(QWidget *owner);
