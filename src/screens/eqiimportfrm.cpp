/*
 * Import wizard on three tabs, driven by Next. On the file page, Next reads the file into a new
 * TEquipmentImport and auto-maps its columns from the remembered mapping. On the mapping page,
 * Next runs Check with the chosen options. On the check page, Next writes the good rows. m_running
 * and m_cancelRequested let Cancel interrupt the write through the progress callback. Only after a
 * successful write is the mapping stored and the dialog accepted; ImportEquipment then reads the
 * Ids from m_result.
 */
#include "eqiimportfrm.h"
#include "widgets/commandroute.h"
#include "wizardpages.h"

#include "admin/keyvalue.h"
#include "admin/rights.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "ledger/eqicolumns.h"
#include "ledger/fieldcaptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The preview shows this many rows; the counts cover them all.
constexpr int PreviewRows = 200;
// Background colour for cells with a problem and for the result cell of a bad row.
const QColor BadCell(255, 200, 200);

} // namespace

TEqiImportFrm::TEqiImportFrm(QWidget *owner) : QDialog(owner), TaFrm(this)
{
    setObjectName(QStringLiteral("EqiImportFrm"));
    setWindowTitle(QStringLiteral("导入..."));
    resize(760, 520);
    m_pages = new QTabWidget(this);

    auto *source = new QWidget;
    m_file = new QLineEdit;
    m_file->setObjectName(QStringLiteral("edtFile1"));
    auto *fileLabel = new QLabel(QStringLiteral("文件(&F)"));
    fileLabel->setBuddy(m_file);
    auto *browseBtn = new QPushButton(QStringLiteral("浏览..."));
    m_sheet = new QComboBox;
    m_sheet->setObjectName(QStringLiteral("cbxSheet1"));
    // The sheet box stays disabled until fileChanged finds a workbook with more than one sheet.
    m_sheet->setEnabled(false);
    auto *sheetLabel = new QLabel(QStringLiteral("工作表(&S)"));
    sheetLabel->setBuddy(m_sheet);
    m_existing = new QComboBox;
    m_existing->setObjectName(QStringLiteral("cbxExisting1"));
    // check maps index 1 to Update and any other index to Skip, so the order of these items
    // matters.
    m_existing->addItems({QStringLiteral("跳过该行"), QStringLiteral("更新该设备")});
    auto *existingLabel = new QLabel(QStringLiteral("设备编号已存在时(&E)"));
    existingLabel->setBuddy(m_existing);
    m_createDept = new QCheckBox(QStringLiteral("部门不存在时在部门树中建立(&D)"));
    m_createDept->setObjectName(QStringLiteral("cbxCreateDept1"));
    // Without the right, the box stays unchecked and disabled, so check always passes
    // CreateDepartments as false.
    if (!HasRight(Rights::Departments)) {
        m_createDept->setEnabled(false);
        m_createDept->setToolTip(QStringLiteral("需要部门设置的权限"));
    }
    auto *sourceLayout = new QGridLayout(source);
    sourceLayout->addWidget(new QLabel(QStringLiteral("选择 Excel 工作簿 (.xlsx), CSV 文件或制表符分隔的文本文件; 第一行是各列的标题.")), 0, 0, 1, 3);
    sourceLayout->addWidget(fileLabel, 1, 0);
    sourceLayout->addWidget(m_file, 1, 1);
    sourceLayout->addWidget(browseBtn, 1, 2);
    sourceLayout->addWidget(sheetLabel, 2, 0);
    sourceLayout->addWidget(m_sheet, 2, 1);
    sourceLayout->addWidget(existingLabel, 3, 0);
    sourceLayout->addWidget(m_existing, 3, 1);
    sourceLayout->addWidget(m_createDept, 4, 1);
    sourceLayout->setRowStretch(5, 1);
    m_pages->addTab(source, QStringLiteral("选择文件"));

    auto *mapping = new QWidget;
    m_mapping = new QTableWidget(0, 2);
    m_mapping->setObjectName(QStringLiteral("grdMapping1"));
    m_mapping->setHorizontalHeaderLabels({QStringLiteral("文件中的列"), QStringLiteral("导入到")});
    m_mapping->horizontalHeader()->setStretchLastSection(true);
    // The second column holds combo boxes as cell widgets, which these edit triggers do not
    // affect.
    m_mapping->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *mappingLabel = new QLabel(QStringLiteral("各列对应的设备字段(&M); 选\"(不导入)\"的列不导入:"));
    mappingLabel->setBuddy(m_mapping);
    auto *mappingLayout = new QVBoxLayout(mapping);
    mappingLayout->addWidget(mappingLabel);
    mappingLayout->addWidget(m_mapping);
    m_pages->addTab(mapping, QStringLiteral("对应关系"));

    auto *preview = new QWidget;
    m_preview = new QTableWidget;
    m_preview->setObjectName(QStringLiteral("grdPreview1"));
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *previewLabel = new QLabel(QStringLiteral("检查结果(&C); 标红的单元格不能保存, 指向它可以看到原因:"));
    previewLabel->setBuddy(m_preview);
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("lblCount1"));
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setVisible(false);
    auto *previewLayout = new QVBoxLayout(preview);
    previewLayout->addWidget(previewLabel);
    previewLayout->addWidget(m_preview);
    previewLayout->addWidget(m_count);
    previewLayout->addWidget(m_progress);
    m_pages->addTab(preview, QStringLiteral("检查"));

    m_cancel = new QPushButton(QStringLiteral("取消"));
    auto *help = new QPushButton(QStringLiteral("帮助"));
    m_prior = new QPushButton(QStringLiteral("上一步(&P)"));
    m_next = new QPushButton(QStringLiteral("下一步(&N)"));
    m_next->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_cancel, help, m_prior, m_next})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    TCommandRoute::Connect(browseBtn, &QPushButton::clicked, this, &TEqiImportFrm::browse);
    TCommandRoute::Connect(m_file, &QLineEdit::editingFinished, this, &TEqiImportFrm::fileChanged);
    TCommandRoute::Connect(m_cancel, &QPushButton::clicked, this, &TEqiImportFrm::reject);
    TCommandRoute::Connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
    TCommandRoute::Connect(m_prior, &QPushButton::clicked, this, &TEqiImportFrm::priorClicked);
    TCommandRoute::Connect(m_next, &QPushButton::clicked, this, &TEqiImportFrm::nextClicked);
    showPage(0);
}

TEqiImportFrm::~TEqiImportFrm() = default;

int TEqiImportFrm::Page() const { return m_pages->currentIndex(); }

void TEqiImportFrm::showPage(int page) { ShowWizardPage(m_pages, m_prior, m_next, page, QStringLiteral("导入(&I)")); }

// QDialog routes Esc and the window's close button through reject as well. While running, the flag
// makes the next progress callback return false, and the dialog stays open.
void TEqiImportFrm::reject()
{
    // closing while the rows are written cancels the import, which rolls everything back
    if (m_running) {
        m_cancelRequested = true;
        return;
    }
    QDialog::reject();
}

void TEqiImportFrm::browse()
{
    const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("选择要导入的文件"), m_file->text(),
                                                      QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv);;文本文件 (*.txt *.tsv *.xls);;所有文件 (*)"));
    if (name.isEmpty())
        return;
    m_file->setText(name);
    fileChanged();
}

void TEqiImportFrm::fileChanged()
{
    // The sheet list is rebuilt on every change. A missing path or a non-workbook (CSV or text)
    // leaves it empty and disabled.
    m_sheet->clear();
    m_sheet->setEnabled(false);
    const QString name = m_file->text().trimmed();
    if (!QFileInfo(name).isFile())
        return;
    try {
        // An .xlsx workbook is a zip archive, so any other file has no sheets to list.
        if (!IsZipFile(name))
            return;
        m_sheet->addItems(XlsxSheetNames(name));
        // A single-sheet workbook fills the box but keeps it disabled; its one name is still
        // currentText for readFile.
        m_sheet->setEnabled(m_sheet->count() > 1);
    } catch (const Exception &) {
        // the next step reads the file and explains what is wrong with it
    }
}

// Each branch advances only when its step succeeds; otherwise the page stays put, after the step
// has shown why.
void TEqiImportFrm::nextClicked()
{
    const int page = Page();
    if (page == 0 && readFile()) {
        fillMapping();
        showPage(1);
    } else if (page == 1 && check()) {
        fillPreview();
        showPage(2);
    } else if (page == 2) {
        runImport();
    }
}

void TEqiImportFrm::priorClicked()
{
    // The buttons are disabled while running, and this guard also refuses to go back during a
    // write.
    if (Page() > 0 && !m_running)
        showPage(Page() - 1);
}

bool TEqiImportFrm::readFile()
{
    const QString name = m_file->text().trimmed();
    if (name.isEmpty()) {
        Inform(QStringLiteral("请选择要导入的文件."));
        m_file->setFocus();
        return false;
    }
    // The list can be empty because a typed path never fired editingFinished. Filling it here
    // makes currentText name the sheet; for CSV it stays empty.
    if (m_sheet->count() == 0)
        fileChanged();
    try {
        m_import = std::make_unique<TEquipmentImport>(ReadImportFile(name, m_sheet->currentText()));
    } catch (const Exception &e) {
        ShowError(e.message());
        return false;
    }
    // An unset or null value is passed as an empty string, so AutoMap gets no remembered mapping.
    const QVariant remembered = KeyValue().GetValue(KeyValueKey::ImportColumns);
    m_import->AutoMap(remembered.isValid() && !remembered.isNull() ? remembered.toString() : QString());
    return true;
}

void TEqiImportFrm::fillMapping()
{
    // One grid row per file column title.
    const QStringList &titles = m_import->Table().Titles;
    m_mapping->setRowCount(int(titles.size()));
    for (int i = 0; i < titles.size(); ++i) {
        m_mapping->setItem(i, 0, new QTableWidgetItem(titles.at(i)));
        auto *box = new QComboBox;
        // The empty data value of the first item stands for "not imported".
        box->addItem(QStringLiteral("(不导入)"), QString());
        for (const TEqiColumn *c : TEquipmentImport::Targets())
            box->addItem(FieldCaptions().Caption(QLatin1String(c->Name)), QLatin1String(c->Name));
        // findData returns -1 when the column's mapping is not among the targets, and max(0, …)
        // turns that into "(不导入)". An empty mapping matches item 0 directly.
        box->setCurrentIndex(std::max(0, box->findData(m_import->Mapping(i))));
        // activated fires only on the user's choice, not on setCurrentIndex, so the resync in
        // ChooseMapping does not call back here.
        TCommandRoute::Connect(box, &QComboBox::activated, this, [this, i, box] { ChooseMapping(i, box->currentData().toString()); });
        m_mapping->setCellWidget(i, 1, box);
    }
    m_mapping->resizeColumnToContents(0);
}

void TEqiImportFrm::ChooseMapping(int fileColumn, const QString &field)
{
    // The import object holds the mapping; the grid only shows it.
    m_import->SetMapping(fileColumn, field);
    // a field is taken from the column that had it
    for (int i = 0; i < m_mapping->rowCount(); ++i) {
        auto *box = qobject_cast<QComboBox *>(m_mapping->cellWidget(i, 1));
        box->setCurrentIndex(std::max(0, box->findData(m_import->Mapping(i))));
    }
}

bool TEqiImportFrm::check()
{
    // The options are read from the first page on every check, so going back and changing them
    // takes effect.
    m_import->Existing = m_existing->currentIndex() == 1 ? TEquipmentImport::TExisting::Update : TEquipmentImport::TExisting::Skip;
    m_import->CreateDepartments = m_createDept->isChecked();
    try {
        m_import->Check();
    } catch (const Exception &e) {
        ShowError(e.message());
        return false;
    }
    return true;
}

void TEqiImportFrm::fillPreview()
{
    const TImportTable &table = m_import->Table();
    const auto &checked = m_import->Checked();
    const int columns = int(table.Titles.size());
    // Only the first PreviewRows rows are shown. For example, 350 checked rows show 200, while the
    // count label still reports 350.
    const int rows = int(std::min<qsizetype>(PreviewRows, checked.size()));
    m_preview->clear();
    // Columns are the source line number, one per file column, and the result.
    m_preview->setColumnCount(columns + 2);
    QStringList headers{QStringLiteral("行")};
    headers << table.Titles << QStringLiteral("检查结果");
    m_preview->setHorizontalHeaderLabels(headers);
    m_preview->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        // Rows and checks are paired by index, so Checked() must run parallel to Table().Rows.
        const TImportRow &row = table.Rows.at(r);
        const TEquipmentImport::TRowCheck &c = checked.at(r);
        m_preview->setItem(r, 0, new QTableWidgetItem(QString::number(row.Line)));
        for (int col = 0; col < columns; ++col) {
            auto *item = new QTableWidgetItem(TEquipmentImport::CellText(row.Cell(col)));
            if (c.Problems.contains(col)) {
                item->setBackground(BadCell);
                item->setToolTip(c.Problems.value(col));
            } else if (m_import->Mapping(col).isEmpty()) {
                item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            }
            m_preview->setItem(r, col + 1, item);
        }
        auto *result = new QTableWidgetItem(c.Good() ? QStringLiteral("可以导入") : c.Reasons());
        if (!c.Good())
            result->setBackground(BadCell);
        m_preview->setItem(r, columns + 1, result);
    }
    m_preview->verticalHeader()->setVisible(false);
    // The counts come from every checked row, not just the rows shown.
    m_count->setText(QStringLiteral("共 %1 行: 可以导入 %2 行, 有问题 %3 行.")
                         .arg(checked.size())
                         .arg(m_import->GoodCount())
                         .arg(m_import->BadCount()));
}

void TEqiImportFrm::runImport()
{
    // With nothing to import, the wizard stays on the check page without writing.
    if (m_import->GoodCount() == 0) {
        Inform(QStringLiteral("没有可以导入的行, 请改正文件后再导入."));
        return;
    }
    m_running = true;
    m_cancelRequested = false;
    m_next->setEnabled(false);
    m_prior->setEnabled(false);
    // The bar counts good rows, matching the total reported to the callback.
    m_progress->setRange(0, m_import->GoodCount());
    m_progress->setVisible(true);
    bool done = false;
    try {
        m_result = m_import->Write([this](int n, int total) {
            // For example, with total 120 the bar updates at 50, 100 and 120. processEvents lets a
            // Cancel click reach reject between batches.
            if (n % 50 == 0 || n == total) {
                m_progress->setValue(n);
                QCoreApplication::processEvents();
            }
            // Once cancel is requested, the callback returns false from then on.
            return !m_cancelRequested;
        });
        done = true;
    } catch (const EAbort &) {
        Inform(QStringLiteral("导入已取消, 没有写入任何数据."));
    } catch (const Exception &e) {
        ShowError(e.message() + QStringLiteral("\r\n\r\n没有写入任何数据."));
    }
    // Both failure paths fall through to here, re-enabling the buttons and leaving the dialog
    // open.
    m_running = false;
    m_progress->setVisible(false);
    m_next->setEnabled(true);
    m_prior->setEnabled(true);
    // After a failed or cancelled write, the mapping is not remembered and the dialog stays open
    // for another try.
    if (!done)
        return;
    // Saved only after success, so the next readFile auto-maps from this mapping.
    KeyValue().SetValue(KeyValueKey::ImportColumns, m_import->MappingText());
    const QString summary = QStringLiteral("导入 %1 条, 跳过 %2 条.").arg(m_result.Imported).arg(m_result.Skipped);
    if (m_result.Skipped == 0) {
        Inform(summary);
    } else if (AskYesNo(summary + QStringLiteral("\r\n\r\n是否把跳过的行和原因保存为 CSV 文件, 改正后可以再导入?"),
                        MessageBoxes::Kind::Confirmation)
               == MessageBoxes::Answer::Yes) {
        const QFileInfo source(m_file->text().trimmed());
        // For example, "/data/list.xlsx" suggests "/data/list_跳过.csv"; completeBaseName keeps
        // inner dots, so "a.b.xlsx" gives "a.b".
        const QString suggested = source.absolutePath() + QLatin1Char('/') + source.completeBaseName() + QStringLiteral("_跳过.csv");
        const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("保存跳过的行"), suggested, QStringLiteral("CSV 文件 (*.csv)"));
        if (!name.isEmpty()) {
            try {
                m_import->WriteRejected(name);
            } catch (const Exception &e) {
                ShowError(e.message());
            }
        }
    }
    // The dialog closes even when the user declined to save or the save failed.
    accept();
}

QList<int> ImportEquipment(QWidget *owner)
{
    // The right is checked before the dialog is built.
    CheckRight(Rights::EquipmentImport);
    TEqiImportFrm wizard(owner);
    wizard.exec();
    // After a cancel or failed write, m_result keeps its default, so the list is empty.
    return wizard.ImportedIds();
}
