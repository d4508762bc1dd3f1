/*
 * Builds the two-page export wizard and writes the file from it. The first page moves fields
 * between an available list and a chosen list, and each item carries its field's index. The second
 * page picks one of the Formats entries and a file name; changing the format rewrites the name's
 * extension. On the last page the next button runs writeFile, which checks the choices, asks
 * before overwriting, calls WriteDataExport and offers to open the result, while ExportDataSet
 * loads and stores the chosen labels as a remembered setting.
 */
#include "dataexporterfrm.h"
#include "widgets/commandroute.h"
#include "wizardpages.h"

#include "admin/keyvalue.h"
#include "admin/rights.h"
#include "data/dataset.h"
#include "data/errors.h"
#include "data/messagebox.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Text is the format box's item, Filter the save dialog's name filter, and Extension the suffix
// put on the file name.
struct FormatEntry {
    const char *Text;
    const char *Filter;
    const char *Extension;
};

// The order must match TDataExportFormat, because writeFile casts the format box's index straight
// to that enum.
const FormatEntry Formats[] = {
    {"文本文件 (*.txt)", "文本文件(*.txt)", "txt"},
    {"Microsoft Excel电子表格 (*.xls)", "Microsoft Excel 电子表格 (*.xls)", "xls"},
    {"网页 (*.html)", "网页文件(*.htm *.html)", "html"},
    {"CSV文件 (*.csv)", "CSV文件(*.csv)", "csv"},
};

// Holds the field's Index, which writeFile turns back into the field through Fields.
constexpr int FieldIndexRole = Qt::UserRole;

} // namespace

TDataExporterFrm::TDataExporterFrm(QWidget *owner, TDataSet *dataSet) : QDialog(owner), TaFrm(this), m_dataSet(dataSet)
{
    setObjectName(QStringLiteral("DataExporterFrm"));
    setWindowTitle(QStringLiteral("导出..."));
    m_pages = new QTabWidget(this);

    auto *columns = new QWidget;
    m_available = new QListWidget;
    m_available->setObjectName(QStringLiteral("AvailableList"));
    m_chosen = new QListWidget;
    m_chosen->setObjectName(QStringLiteral("ChosenList"));
    // Every field starts in the available list, in FieldList order; nothing is chosen until
    // SetSelectedFields runs or the user moves items.
    for (const auto &f : dataSet->FieldList()) {
        auto *item = new QListWidgetItem(f->DisplayLabel(), m_available);
        item->setData(FieldIndexRole, f->Index());
    }
    m_add = new QPushButton(QStringLiteral(" >"));
    m_remove = new QPushButton(QStringLiteral("< "));
    m_up = new QPushButton(QStringLiteral("上移"));
    m_down = new QPushButton(QStringLiteral("下移"));
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton *b : {m_add, m_remove, m_up, m_down})
        middle->addWidget(b);
    middle->addStretch();
    auto *availableLabel = new QLabel(QStringLiteral("可选项"));
    availableLabel->setBuddy(m_available);
    auto *chosenLabel = new QLabel(QStringLiteral("已选项"));
    chosenLabel->setBuddy(m_chosen);
    auto *left = new QVBoxLayout;
    left->addWidget(availableLabel);
    left->addWidget(m_available);
    auto *right = new QVBoxLayout;
    right->addWidget(chosenLabel);
    right->addWidget(m_chosen);
    auto *lists = new QHBoxLayout;
    lists->addLayout(left);
    lists->addLayout(middle);
    lists->addLayout(right);
    auto *columnsLayout = new QVBoxLayout(columns);
    columnsLayout->addWidget(new QLabel(QStringLiteral("用“ >”和“< ”选择要导出的列,用“上移”“下移”排列它们在文件中的顺序.")));
    columnsLayout->addLayout(lists);
    m_pages->addTab(columns, QStringLiteral("选择数据列"));

    auto *output = new QWidget;
    m_format = new QComboBox;
    m_format->setObjectName(QStringLiteral("FormatBox"));
    for (const FormatEntry &f : Formats)
        m_format->addItem(QString::fromUtf8(f.Text));
    // No format is selected at first, so writeFile refuses until one is chosen; formatChosen is
    // connected only later, so this step leaves the file name alone.
    m_format->setCurrentIndex(-1);
    auto *formatLabel = new QLabel(QStringLiteral("输出格式"));
    formatLabel->setBuddy(m_format);
    m_file = new QLineEdit;
    m_file->setObjectName(QStringLiteral("FileEdit"));
    auto *fileLabel = new QLabel(QStringLiteral("文件"));
    fileLabel->setBuddy(m_file);
    auto *browseBtn = new QPushButton(QStringLiteral("浏览..."));
    auto *where = new QGroupBox(QStringLiteral("输出位置"));
    auto *whereLayout = new QHBoxLayout(where);
    whereLayout->addWidget(fileLabel);
    whereLayout->addWidget(m_file, 1);
    whereLayout->addWidget(browseBtn);
    auto *outputLayout = new QVBoxLayout(output);
    outputLayout->addWidget(formatLabel);
    outputLayout->addWidget(m_format);
    outputLayout->addWidget(where);
    outputLayout->addStretch();
    m_pages->addTab(output, QStringLiteral("输出"));

    auto *cancel = new QPushButton(QStringLiteral("取消"));
    auto *help = new QPushButton(QStringLiteral("帮助"));
    m_prior = new QPushButton(QStringLiteral("上一步(&P)"));
    m_next = new QPushButton(QStringLiteral("下一步(&N)"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {cancel, help, m_prior, m_next})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    resize(560, 400);

    TCommandRoute::Connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    TCommandRoute::Connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
    TCommandRoute::Connect(m_prior, &QPushButton::clicked, this, [this] { ShowPage(0); });
    TCommandRoute::Connect(m_next, &QPushButton::clicked, this, &TDataExporterFrm::nextClicked);
    TCommandRoute::Connect(m_add, &QPushButton::clicked, this, [this] { moveItem(m_available, m_chosen); });
    TCommandRoute::Connect(m_remove, &QPushButton::clicked, this, [this] { moveItem(m_chosen, m_available); });
    TCommandRoute::Connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { moveItem(m_available, m_chosen); });
    TCommandRoute::Connect(m_chosen, &QListWidget::itemDoubleClicked, this, [this] { moveItem(m_chosen, m_available); });
    connect(m_available, &QListWidget::itemSelectionChanged, this, &TDataExporterFrm::updateButtons);
    connect(m_chosen, &QListWidget::itemSelectionChanged, this, &TDataExporterFrm::updateButtons);
    // Moves the current chosen item by one place; at either end nothing happens: row 0 moved up
    // gives -1 and returns.
    auto shift = [this](int by) {
        const int row = m_chosen->currentRow();
        const int to = row + by;
        if (row < 0 || to < 0 || to >= m_chosen->count())
            return;
        QListWidgetItem *item = m_chosen->takeItem(row);
        m_chosen->insertItem(to, item);
        m_chosen->setCurrentRow(to);
    };
    TCommandRoute::Connect(m_up, &QPushButton::clicked, this, [shift] { shift(-1); });
    TCommandRoute::Connect(m_down, &QPushButton::clicked, this, [shift] { shift(1); });
    connect(m_format, &QComboBox::currentIndexChanged, this, &TDataExporterFrm::formatChosen);
    TCommandRoute::Connect(browseBtn, &QPushButton::clicked, this, &TDataExporterFrm::browse);
    ShowPage(0);
    updateButtons();
}

// Hands the pages, both buttons and the caption 确定(&N) to ShowWizardPage.
void TDataExporterFrm::ShowPage(int page) { ShowWizardPage(m_pages, m_prior, m_next, page, QStringLiteral("确定(&N)")); }

// A button is enabled only when its list's current item is also selected, because a list can have
// a current item with nothing selected.
void TDataExporterFrm::updateButtons()
{
    m_add->setEnabled(m_available->currentItem() && m_available->currentItem()->isSelected());
    const bool chosen = m_chosen->currentItem() && m_chosen->currentItem()->isSelected();
    m_remove->setEnabled(chosen);
    m_up->setEnabled(chosen);
    m_down->setEnabled(chosen);
}

// The moved item is appended to the end of the target list. In the source list, the row that took
// its place becomes current, or the last row when the moved one was last: taking row 2 of 3 leaves
// 2 rows, so row 1 becomes current.
void TDataExporterFrm::moveItem(QListWidget *from, QListWidget *to, bool keepFocus)
{
    const int row = from->currentRow();
    if (row < 0 || !from->currentItem()->isSelected())
        return;
    to->addItem(from->takeItem(row));
    if (from->count() > 0)
        from->setCurrentRow(row < from->count() ? row : from->count() - 1);
    // SetSelectedFields passes keepFocus so that restoring a choice does not move focus to the
    // list.
    if (!keepFocus)
        from->setFocus();
    updateButtons();
}

QString TDataExporterFrm::SelectedFields() const
{
    QString text;
    for (int i = 0; i < m_chosen->count(); ++i)
        text += m_chosen->item(i)->text() + QStringLiteral("\r\n");
    return text;
}

void TDataExporterFrm::SetSelectedFields(const QString &text)
{
    // Lines may end in CR LF, CR or LF, and empty lines are skipped. Each label moves the first
    // available item that matches it case-insensitively, appending it to the chosen list so the
    // text's order is kept. A label seen twice finds nothing the second time, because its item has
    // already left the available list.
    for (const QString &label : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts)) {
        for (int i = 0; i < m_available->count(); ++i)
            if (m_available->item(i)->text().compare(label, Qt::CaseInsensitive) == 0) {
                m_available->setCurrentRow(i);
                moveItem(m_available, m_chosen, true);
                break;
            }
    }
}

// Replaces the extension with the format's: with the Excel entry, "out.txt" becomes "out.xls" and
// "out" becomes "out.xls"; an empty name stays empty.
void TDataExporterFrm::formatChosen(int index)
{
    if (index < 0 || m_file->text().isEmpty())
        return;
    const QFileInfo info(m_file->text());
    // QFileInfo takes the suffix after the last dot of the file name only, so "a.b.txt" keeps
    // "a.b".
    const QString base = info.suffix().isEmpty() ? m_file->text() : m_file->text().chopped(info.suffix().size() + 1);
    m_file->setText(base + QLatin1Char('.') + QLatin1String(Formats[index].Extension));
}

void TDataExporterFrm::browse()
{
    // Without a chosen format, the dialog gets no filter and no default suffix.
    const int index = m_format->currentIndex();
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (index >= 0) {
        dialog.setNameFilter(QString::fromUtf8(Formats[index].Filter));
        dialog.setDefaultSuffix(QLatin1String(Formats[index].Extension));
    }
    if (!m_file->text().isEmpty())
        dialog.selectFile(m_file->text());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_file->setText(dialog.selectedFiles().first());
}

// On the last page the wizard closes with OK only when writeFile succeeds; otherwise it stays open
// on that page.
void TDataExporterFrm::nextClicked()
{
    if (m_pages->currentIndex() < m_pages->count() - 1) {
        ShowPage(m_pages->currentIndex() + 1);
        return;
    }
    if (writeFile())
        accept();
}

bool TDataExporterFrm::writeFile()
{
    // Checks run in this order: columns, format, file name, then the overwrite question. Each
    // failure returns false and leaves the wizard open.
    if (m_chosen->count() == 0) {
        Inform(QStringLiteral("没有选择任何要导出的列,请返回上一步并选择."));
        return false;
    }
    if (m_format->currentIndex() < 0) {
        Inform(QStringLiteral("必须指定要导出的格式."));
        return false;
    }
    const QString fileName = m_file->text().trimmed();
    if (fileName.isEmpty()) {
        Inform(QStringLiteral("必须指定要导出的文件位置."));
        m_file->setFocus();
        return false;
    }
    if (QFileInfo::exists(fileName)
        && AskYesNo(QStringLiteral("\r\n该文件已经存在,是否继续执行并覆盖文件?"), MessageBoxes::Kind::Warning) != MessageBoxes::Answer::Yes)
        return false;
    QList<const TField *> fields;
    for (int i = 0; i < m_chosen->count(); ++i)
        fields << m_dataSet->Fields(m_chosen->item(i)->data(FieldIndexRole).toInt());
    try {
        WriteDataExport(fileName, *m_dataSet, fields, TDataExportFormat(m_format->currentIndex()));
    } catch (const Exception &e) {
        // the wizard stays open so that another file can be chosen
        InfoBox(e.message());
        return false;
    }
    // Reports the data set's record count, the same rows WriteDataExport wrote; an inactive set
    // reports 0.
    const int count = m_dataSet->Active() ? m_dataSet->RecordCount() : 0;
    if (ConfirmOkCancel(QStringLiteral("\r\n数据导出成功,共 %1条记录,是否现在就打开?    ").arg(count)))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
    return true;
}

void ExportDataSet(TDataSet *dataSet, QWidget *owner)
{
    // The right is checked first, before the data set is looked at.
    CheckRight(Rights::ExportGrid);
    if (!dataSet || !dataSet->Active()) {
        InfoBox(QStringLiteral("请先打开数据集再操作."));
        return;
    }
    TDataExporterFrm wizard(owner, dataSet);
    const QVariant remembered = KeyValue().GetValue(KeyValueKey::ExportFields);
    // An invalid or null stored value gives an empty text, so the wizard starts with nothing
    // chosen.
    wizard.SetSelectedFields(remembered.isValid() && !remembered.isNull() ? remembered.toString() : QString());
    // The choice is stored only when the wizard closed with OK, which happens only after a
    // successful write.
    if (wizard.exec() == QDialog::Accepted)
        KeyValue().SetValue(KeyValueKey::ExportFields, wizard.SelectedFields());
}
