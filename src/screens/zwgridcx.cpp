/*
 * Shows a TDataSet read-only through a TDataSetModel and adds view columns, a layout text, sorting
 * and exports. After SetDataSet builds the model, SetLayout or LoadLayout builds m_viewColumns:
 * one entry per visible field, holding the width it had when last shown. The ViewColumn methods
 * address these entries by position in the header's visual order, mapped to model sections through
 * orderedSections. While m_syncing is set, the grid is making a change itself, so the current-row
 * and sort-indicator handlers do not pass that change back to the data set. The popup items and
 * the actions call the same click handlers.
 */
#include "zwgridcx.h"

#include "widgets/commandroute.h"
#include "cxvisiblefrm.h"
#include "dataexport.h"
#include "sortfrm.h"
#include "widgets/zwmenu.h"

#include "admin/gridlayouts.h"
#include "admin/rights.h"
#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "data/temppath.h"

#include <QAction>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QSet>
#include <QStyle>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <xlsxwriter.h>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Reports a failed export, showing the file name in native separators and the reason.
void reportUnwritable(const QString &fileName, const QString &reason)
{
    InfoBox(QStringLiteral("导出失败, 无法写入文件 %1:\r\n%2").arg(QDir::toNativeSeparators(fileName), reason));
}

// Splits a text into lines at CR LF, CR or LF; a final line break adds no empty line.
QStringList textLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // For example, a CR LF b LF gives a and b, while a LF LF b gives a, an empty line, and b.
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        lines << text.mid(start, end - start);
        if (end < n && text[end] == QLatin1Char('\r'))
            ++end;
        if (end < n && text[end] == QLatin1Char('\n'))
            ++end;
        start = end;
    }
    return lines;
}

// The name of a "Name=Value" line; empty without "=".
QString lineName(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq);
}

} // namespace

TzwGridcx::TzwGridcx(QWidget *parent) : QTableView(parent), m_popup(new TzwPopupMenu(this))
{
    // Read-only with single whole-row selection, because the current row stands for the data set's
    // record.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setSortingEnabled(false);

    // Every row is one line high, so a large result costs nothing beyond the rows painted.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);

    QHeaderView *header = horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    // Stored layouts keep any width, also the narrow ones of fields never resized by the user.
    header->setMinimumSectionSize(0);
    header->setSortIndicatorShown(true);
    {
        // The indicator is cleared under m_syncing, which keeps headerSortChanged from sorting the
        // data set.
        const QScopedValueRollback<bool> quiet(m_syncing, true);
        header->setSortIndicator(-1, Qt::AscendingOrder);
    }
    connect(header, &QHeaderView::sortIndicatorChanged, this, &TzwGridcx::headerSortChanged);

    // Makes a handler that shows the popup at a point mapped from the widget that asked: the
    // viewport for cells, or the header for captions.
    auto popupAt = [this](QWidget *source) {
        return [this, source](const QPoint &pos) { m_popup->popup(source->mapToGlobal(pos)); };
    };
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, popupAt(viewport()));
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this, popupAt(header));

    m_popup->ClearItems();
    m_popup->AddItem(QStringLiteral("排序"), false, [this] { SortClick(); });
    m_popup->AddSeparator();
    m_popup->AddItem(QStringLiteral("列选择"), false, [this] { PickColumnsClick(); });
    m_popup->AddItem(QStringLiteral("保存表格样式"), false, [this] { SaveLayoutClick(); });
    m_popup->AddSeparator();
    m_popup->AddItem(QStringLiteral("导出到Excel文档"), false, [this] { SaveToExcelClick(); });
    m_popup->AddItem(QStringLiteral("导出到Html网页文件"), false, [this] { SaveToHtmlClick(); });

    // The actions run the same handlers as the popup items, routed through TCommandRoute like the
    // double-click.
    auto makeAction = [this](const QString &caption, void (TzwGridcx::*handler)()) {
        auto *action = new QAction(caption, this);
        TCommandRoute::Connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    m_actionExcel = makeAction(QStringLiteral("导出到Excel文档"), &TzwGridcx::SaveToExcelClick);
    m_actionHtml = makeAction(QStringLiteral("导出到Html网页文件"), &TzwGridcx::SaveToHtmlClick);
    m_actionColVisible = makeAction(QStringLiteral("列选择"), &TzwGridcx::PickColumnsClick);
    m_actionStyleSave = makeAction(QStringLiteral("保存表格样式"), &TzwGridcx::SaveLayoutClick);
    m_actionSort = makeAction(QStringLiteral("排序"), &TzwGridcx::SortClick);

    TCommandRoute::Connect(this, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_onDblClick)
            m_onDblClick();
    });
}

TzwGridcx::~TzwGridcx() = default;

// ---- data set -----------------------------------------------------------------------------

void TzwGridcx::SetDataSet(TDataSet *dataSet)
{
    // Setting the same data set again keeps the model, the columns and the selection.
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    TDataSetModel *old = m_model;
    QItemSelectionModel *oldSelection = selectionModel();
    m_dataSet = dataSet;
    m_model = dataSet ? new TDataSetModel(dataSet, this) : nullptr;
    setModel(m_model);
    // setModel gives the view a new selection model, so the old selection model and the old model
    // are deleted only after the switch.
    delete oldSelection;
    delete old;
    // The columns are rebuilt later by SetLayout or LoadLayout; until then every section stays
    // hidden.
    m_viewColumns.clear();
    if (!m_model)
        return;

    for (int section = 0; section < m_model->columnCount(); ++section)
        horizontalHeader()->setSectionHidden(section, true);
    // A data set that comes back with more fields must not show them outside the layout.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        for (int section = 0; section < m_model->columnCount(); ++section)
            if (!columnOf(section))
                horizontalHeader()->setSectionHidden(section, true);
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        // When the user moves the current row, the data set's record moves too. This runs under
        // m_syncing so followCurrentRow does not move the view back. selectChanged is emitted
        // either way.
        if (!m_syncing && current.isValid() && m_dataSet && m_dataSet->Active() && current.row() != m_dataSet->RecNo()) {
            const QScopedValueRollback<bool> syncing(m_syncing, true);
            m_dataSet->SetRecNo(current.row());
        }
        Q_EMIT selectChanged();
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TzwGridcx::selectChanged);
    connect(dataSet, &TDataSet::currentChanged, this, &TzwGridcx::followCurrentRow);
    // A new query loses the data set's order; the header must not claim one.
    connect(dataSet, &TDataSet::reset, this, [this] {
        if (m_dataSet && m_dataSet->Sort().isEmpty()) {
            const QScopedValueRollback<bool> quiet(m_syncing, true);
            horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        }
    });
    // a long list shows its first screen at once and reads the rest while the window is idle; a
    // failure of that read is shown as a command's would be, and the rows read stay
    dataSet->SetReadInSlices(true);
    // The stored exception is rethrown inside the handler connected through TCommandRoute.
    TCommandRoute::Connect(dataSet, &TDataSet::readFailed, this, [](const std::exception_ptr &error) { std::rethrow_exception(error); });
    // Puts the view on the data set's current record at once.
    followCurrentRow(dataSet->RecNo());
}

void TzwGridcx::followCurrentRow(int row)
{
    // Ignored while the grid itself is syncing, when there is no model, when the row is outside
    // the model, or when that row is already current.
    if (m_syncing || !m_model || row < 0 || row >= m_model->rowCount() || currentIndex().row() == row)
        return;
    int column = currentIndex().column();
    // Keeps the current column if it is shown. Otherwise it takes the first shown column in visual
    // order, or section 0 when no column is shown.
    if (column < 0 || horizontalHeader()->isSectionHidden(column)) {
        column = 0;
        for (int section : orderedSections())
            if (!horizontalHeader()->isSectionHidden(section)) {
                column = section;
                break;
            }
    }
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    const QModelIndex index = m_model->index(row, column);
    // The whole row is selected under m_syncing, so the currentRowChanged handler leaves the data
    // set's record alone.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

int TzwGridcx::SelectedCount() const { return selectionModel() ? int(selectionModel()->selectedRows().size()) : 0; }

int TzwGridcx::RowCount() const { return m_model ? m_model->rowCount() : 0; }

// ---- columns ------------------------------------------------------------------------------

TzwGridcx::ViewColumn *TzwGridcx::columnOf(int section)
{
    for (ViewColumn &column : m_viewColumns)
        if (column.section == section)
            return &column;
    return nullptr;
}

const TzwGridcx::ViewColumn *TzwGridcx::columnOf(int section) const { return const_cast<TzwGridcx *>(this)->columnOf(section); }

TField *TzwGridcx::fieldOf(int section) const { return m_model ? m_model->FieldAt(section) : nullptr; }

// The model sections of the view columns, sorted by where the header shows them; position k in the
// ViewColumn methods is entry k here.
std::vector<int> TzwGridcx::orderedSections() const
{
    std::vector<int> sections;
    sections.reserve(m_viewColumns.size());
    for (const ViewColumn &column : m_viewColumns)
        sections.push_back(column.section);
    const QHeaderView *header = horizontalHeader();
    std::sort(sections.begin(), sections.end(), [header](int a, int b) { return header->visualIndex(a) < header->visualIndex(b); });
    return sections;
}

int TzwGridcx::sectionAt(int position) const
{
    const std::vector<int> sections = orderedSections();
    // Returns -1 for a position outside the view columns, and callers treat that as no column.
    return position >= 0 && position < int(sections.size()) ? sections[size_t(position)] : -1;
}

QString TzwGridcx::ViewColumnField(int position) const
{
    const TField *field = fieldOf(sectionAt(position));
    return field ? field->FieldName() : QString();
}

QString TzwGridcx::ViewColumnCaption(int position) const
{
    const int section = sectionAt(position);
    return section < 0 ? QString() : m_model->headerData(section, Qt::Horizontal).toString();
}

bool TzwGridcx::ViewColumnVisible(int position) const
{
    const int section = sectionAt(position);
    return section >= 0 && !horizontalHeader()->isSectionHidden(section);
}

void TzwGridcx::SetViewColumnVisible(int position, bool visible) { showColumn(position, visible, true); }

// The readable flag widens a column being shown to readableWidth, while applyLayout passes false
// to keep stored widths. Hiding saves the current width in lastWidth first, so showing the column
// again restores that width.
void TzwGridcx::showColumn(int position, bool visible, bool readable)
{
    const int section = sectionAt(position);
    // When the column already has the requested visibility, nothing happens, and columnsShown is
    // not emitted either.
    if (section < 0 || visible == ViewColumnVisible(position))
        return;
    ViewColumn *column = columnOf(section);
    if (visible) {
        horizontalHeader()->setSectionHidden(section, false);
        horizontalHeader()->resizeSection(section, readable ? std::max(column->lastWidth, readableWidth(section)) : column->lastWidth);
    } else {
        column->lastWidth = horizontalHeader()->sectionSize(section);
        horizontalHeader()->setSectionHidden(section, true);
    }
    Q_EMIT columnsShown();
}

// Hidden columns keep the width they were stored with, which for a column never shown is its
// field's display width read as pixels ("ID" 10 pixels wide reads "D"). A column being shown
// is therefore made at least as wide as its caption and as its display width in characters.
int TzwGridcx::readableWidth(int section) const
{
    const TField *field = fieldOf(section);
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    // For example, a display width of 10 with an average character of 7 pixels and a focus frame
    // margin of 2 gives 10*7+6 = 76 pixels, unless the caption needs more.
    const int text = field ? field->DisplayWidth() * fontMetrics().averageCharWidth() + margins : 0;
    return std::max(horizontalHeader()->sectionSizeHint(section), text);
}

int TzwGridcx::ViewColumnWidth(int position) const
{
    const int section = sectionAt(position);
    if (section < 0)
        return 0;
    // A hidden column reports the width it will get when it is shown.
    return horizontalHeader()->isSectionHidden(section) ? columnOf(section)->lastWidth : horizontalHeader()->sectionSize(section);
}

void TzwGridcx::SetViewColumnWidth(int position, int width)
{
    const int section = sectionAt(position);
    if (section < 0)
        return;
    // Negative widths are stored as 0, and for a hidden column the width is only recorded for
    // later.
    width = std::max(width, 0);
    columnOf(section)->lastWidth = width;
    if (!horizontalHeader()->isSectionHidden(section))
        horizontalHeader()->resizeSection(section, width);
}

void TzwGridcx::MoveViewColumn(int from, int to)
{
    const std::vector<int> sections = orderedSections();
    const int n = int(sections.size());
    // from must name an existing position, and to is pulled into range; for example, to 9 with 4
    // columns moves the column to position 3.
    if (from < 0 || from >= n || n == 0)
        return;
    to = std::clamp(to, 0, n - 1);
    if (from == to)
        return;
    QHeaderView *header = horizontalHeader();
    // moveSection takes visual indexes, so both positions are turned into the visual indexes of
    // their sections.
    header->moveSection(header->visualIndex(sections[size_t(from)]), header->visualIndex(sections[size_t(to)]));
}

void TzwGridcx::rebuildColumns()
{
    m_viewColumns.clear();
    if (!m_model)
        return;
    QHeaderView *header = horizontalHeader();
    const int count = m_model->columnCount();
    for (int section = 0; section < count; ++section) {
        // Each section is put back at its model index before it is hidden, so a rebuilt grid
        // starts in field order.
        header->moveSection(header->visualIndex(section), section);
        header->setSectionHidden(section, true);
        const TField *field = m_model->FieldAt(section);
        // Hidden fields never get a column; the others start hidden, as wide as the field.
        if (field && field->Visible())
            m_viewColumns.push_back({section, std::max(field->DisplayWidth(), 0)});
    }
    Q_EMIT columnsShown();
}

// ---- layout text --------------------------------------------------------------------------

QString TzwGridcx::Layout() const
{
    // For example, two visible columns Code 80 and Name 120 give Code=True80 and Name=True120,
    // each line ending in CR LF.
    QStringList names;
    QStringList values;
    const int n = ViewColumnCount();
    for (int position = 0; position < n; ++position) {
        const QString name = ViewColumnField(position);
        const QString value = (ViewColumnVisible(position) ? QStringLiteral("True") : QStringLiteral("False"))
                              + QString::number(ViewColumnWidth(position));
        // A second column of the same field name replaces the first one's line in place.
        qsizetype existing = names.size() - 1;
        while (existing >= 0 && names[existing].compare(name, Qt::CaseInsensitive) != 0)
            --existing;
        if (existing >= 0) {
            names[existing] = name;
            values[existing] = value;
        } else {
            names << name;
            values << value;
        }
    }
    QString text;
    for (qsizetype i = 0; i < names.size(); ++i)
        text += names[i] + QLatin1Char('=') + values[i] + CRLF;
    return text;
}

void TzwGridcx::SetLayout(const QString &text)
{
    // With an empty text, every column stays hidden as rebuilt.
    rebuildColumns();
    if (!text.isEmpty())
        applyLayout(text);
}

void TzwGridcx::applyLayout(const QString &text)
{
    const QStringList lines = textLines(text);
    QStringList names;
    names.reserve(lines.size());
    // the first line of each name, names compared without regard to letter case
    QHash<QString, qsizetype> firstLine;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        names << lineName(lines[i]);
        // Case folding makes code and CODE the same name, and only the first such line sets a
        // column's visibility and width.
        const QString key = names[i].toCaseFolded();
        if (!firstLine.contains(key))
            firstLine.insert(key, i);
    }

    // Visibility and width by field name, in the columns' order. A width that is no integer
    // ends the whole application here: later columns stay as rebuilt and nothing is moved.
    const int n = ViewColumnCount();
    for (int position = 0; position < n; ++position) {
        const auto found = firstLine.constFind(ViewColumnField(position).toCaseFolded());
        if (found == firstLine.cend())
            continue;
        // The value is whatever follows the first equals sign, for example True80 from
        // Code=True80; a line without an equals sign has an empty name.
        QString value = lines[*found].mid(names[*found].size() + 1);
        if (value.isEmpty())
            continue;
        // a stored layout is applied as it was stored, narrow columns included
        showColumn(position, value.contains(QLatin1String("True")), false);
        // The column was shown or hidden by whether the value contains True; stripping True and
        // False then leaves the width, so True80 shows the column at 80, and False120 hides it and
        // stores 120.
        value.remove(QLatin1String("True"), Qt::CaseInsensitive);
        value.remove(QLatin1String("False"), Qt::CaseInsensitive);
        bool ok = false;
        const int width = value.toInt(&ok);
        if (!ok)
            return;
        SetViewColumnWidth(position, width);
    }

    // Order: each line from the last to the first puts the first column of its field name at
    // the line's number. The moves are played on a list of the columns first, so a long text
    // costs one pass over its lines and the header moves each column once at most.
    std::vector<std::pair<int, QString>> order;
    QSet<QString> fields;
    // order holds the section and field name for each position, and the set lets lines that name
    // no column be skipped.
    for (int position = 0; position < n; ++position) {
        order.emplace_back(sectionAt(position), ViewColumnField(position));
        fields.insert(order.back().second);
    }
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        // Here a line's name must match the field name exactly, letter case included.
        if (!fields.contains(names[i]))
            continue;
        const auto from = std::find_if(order.begin(), order.end(), [&](const auto &c) { return c.second == names[i]; });
        const auto to = order.begin() + std::min<qsizetype>(i, n - 1);
        // Rotating shifts the entries between from and to by one place, the same shift a single
        // header move makes.
        if (from < to)
            std::rotate(from, from + 1, to + 1);
        else
            std::rotate(to, from, from + 1);
    }
    // Each position is filled by moving its section there; the positions already placed stay put,
    // because each move comes from a later position.
    for (int position = 0; position < n; ++position) {
        const std::vector<int> now = orderedSections();
        const int current = int(std::find(now.begin(), now.end(), order[size_t(position)].first) - now.begin());
        MoveViewColumn(current, position);
    }
}

bool TzwGridcx::LoadLayout(int id)
{
    // A stored layout wins. Without one, the default layout is applied, and without that, every
    // visible field is shown at a readable width. Only the stored case returns true.
    const std::optional<QString> text = TGridLayouts::Load(id);
    if (text) {
        SetLayout(*text);
        return true;
    }
    if (!m_defaultLayout.isEmpty()) {
        SetLayout(m_defaultLayout);
        return false;
    }
    rebuildColumns();
    for (int position = 0; position < ViewColumnCount(); ++position)
        showColumn(position, true, true);
    return false;
}

// Saves the current layout text under the id and returns the store's result.
bool TzwGridcx::SaveLayout(int id) { return TGridLayouts::Save(id, Layout()); }

// ---- sorting ------------------------------------------------------------------------------

void TzwGridcx::SetColumnSorting(bool on)
{
    m_columnSorting = on;
    horizontalHeader()->setSortIndicatorShown(on);
}

void TzwGridcx::headerSortChanged(int section, Qt::SortOrder order)
{
    // Only user clicks on an active data set sort it; changes made under m_syncing and a cleared
    // indicator, which is section -1, are ignored.
    if (m_syncing || section < 0 || !m_columnSorting || !m_dataSet || !m_dataSet->Active())
        return;
    const TField *field = fieldOf(section);
    if (!field || field->IsLookup()) {
        // A looked-up value has no stored order to sort by.
        const QScopedValueRollback<bool> quiet(m_syncing, true);
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    const QScopedValueRollback<bool> quiet(m_syncing, true);
    // For example, clicking Code for ascending order sets the sort text Code ASC.
    m_dataSet->SetSort(field->FieldName() + (order == Qt::AscendingOrder ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
}

bool TzwGridcx::checkDataSet() const
{
    if (!m_dataSet) {
        InfoBox(QStringLiteral("系统错误: 没有为TzwGridcx.DataSource指定DataSet对象,请与作者联系!"));
        return false;
    }
    if (!m_dataSet->Active()) {
        InfoBox(QStringLiteral("系统提示: 请先打开数据再操作!"));
        return false;
    }
    return true;
}

void TzwGridcx::SortClick()
{
    if (!checkDataSet())
        return;
    // The dialog starts from the data set's sort text, so those fields come first, with their
    // directions.
    TSortFrm dialog(this);
    dialog.LoadFields(*m_dataSet);
    dialog.SetSortString(m_dataSet->Sort());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QScopedValueRollback<bool> quiet(m_syncing, true);
    m_dataSet->SetSort(dialog.SortString());
    // A sort on several fields has no single column to mark, so the indicator is cleared, under
    // m_syncing so the data set is not sorted again.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

// ---- commands -----------------------------------------------------------------------------

void TzwGridcx::SaveLayoutClick()
{
    CheckRight(Rights::SaveLayout);
    if (SaveLayout(m_tag))
        InfoBox(QStringLiteral("列样式保存成功."));
}

void TzwGridcx::PickColumnsClick()
{
    CheckRight(Rights::PickColumns);
    TcxVisibleFrm dialog(this);
    dialog.exec();
}

std::vector<std::pair<QString, const TField *>> TzwGridcx::exportColumns() const
{
    std::vector<std::pair<QString, const TField *>> columns;
    // Only shown columns are exported, in the order the header shows them, each with its caption
    // and its field.
    for (int section : orderedSections())
        if (!horizontalHeader()->isSectionHidden(section))
            columns.emplace_back(m_model->headerData(section, Qt::Horizontal).toString(), fieldOf(section));
    return columns;
}

void TzwGridcx::SaveToExcelClick()
{
    CheckRight(Rights::ExportGrid);
    // The workbook is a new file of its own each time, as an unsaved workbook would be.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    SaveToExcel(QDir(TempPath()).filePath(QStringLiteral("导出%1.xlsx").arg(stamp)));
}

bool TzwGridcx::SaveToExcel(const QString &fileName)
{
    const auto columns = exportColumns();
    const int count = m_dataSet ? m_dataSet->RecordCount() : 0;

    QByteArray tmpDir = QFile::encodeName(TempPath());
    lxw_workbook_options options{};
    // Constant-memory mode writes each row out as it comes and keeps its working files in the
    // program's temporary folder.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpDir.data();
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
    lxw_worksheet *sheet = book ? workbook_add_worksheet(book, nullptr) : nullptr;
    // Without a workbook or a sheet, any partial file is removed and the failure is reported as a
    // temporary-file error.
    if (!sheet) {
        if (book)
            workbook_close(book);
        QFile::remove(fileName);
        reportUnwritable(fileName, QString::fromUtf8(lxw_strerror(LXW_ERROR_CREATING_TMPFILE)));
        return false;
    }
    // Every cell is text, so codes such as 007 keep their leading zeros.
    lxw_format *text = workbook_add_format(book);
    format_set_num_format_index(text, 49); // the built-in format "@"
    lxw_error error = worksheet_set_column(sheet, 0, LXW_COL_MAX - 1, LXW_DEF_COL_WIDTH, text);

    // After the first failed write, every later put is skipped, and the row loop stops as well.
    auto put = [&](int row, int column, const QString &value) {
        if (error == LXW_NO_ERROR)
            error = worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), value.toUtf8().constData(), text);
    };
    // Row 0 holds the captions, and record r goes to row r+1, so the first record is in row 1.
    for (size_t k = 0; k < columns.size(); ++k)
        put(0, int(k), columns[k].first);
    for (int r = 0; r < count && error == LXW_NO_ERROR; ++r)
        for (size_t k = 0; k < columns.size(); ++k)
            put(r + 1, int(k), m_dataSet->CellText(r, columns[k].second));

    // The workbook is closed in every case, and a write error takes precedence over a close error
    // in the message.
    const lxw_error closed = workbook_close(book);
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error != LXW_NO_ERROR) {
        QFile::remove(fileName);
        reportUnwritable(fileName, QString::fromUtf8(lxw_strerror(error)));
        return false;
    }
    // The file is opened with the system's handler; if that fails there is only a warning, and the
    // export still counts as done.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)))
        Warn(QStringLiteral("Excel 没有正确安装!"));
    return true;
}

void TzwGridcx::SaveToHtmlClick()
{
    CheckRight(Rights::ExportGrid);
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("网页文件(*.htm *.html)"));
    dialog.setDefaultSuffix(QStringLiteral("html"));
    // A cancelled dialog exports nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SaveToHtml(dialog.selectedFiles().constFirst());
}

bool TzwGridcx::SaveToHtml(const QString &fileName)
{
    QList<TExportColumn> columns;
    for (const auto &column : exportColumns())
        columns.append({column.first, column.second});
    // a grid without data still writes its empty table
    const TDataSet none;
    const TDataSet &source = m_dataSet ? *m_dataSet : none;
    // The record count shown in the question is 0 when the source is inactive.
    const int count = source.Active() ? source.RecordCount() : 0;
    try {
        WriteDataExportColumns(fileName, source, columns, TDataExportFormat::Html);
    } catch (const Exception &e) {
        // An export error is shown, false is returned, and nothing is opened.
        InfoBox(QStringLiteral("导出失败, ") + e.message());
        return false;
    }
    // On success the user is asked whether to open the file now; declining still returns true.
    if (ConfirmOkCancel(QStringLiteral("\r\n导出成功, 共 %1 条记录,是否现在就打开?    ").arg(count)))
        QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    return true;
}
