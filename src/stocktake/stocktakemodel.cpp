/*
 * Presents a stock-take matcher's state as a flat Qt table. Refresh rebuilds the row list: first
 * one row per expected equipment in snapshot order, then one row per scan the matcher marked
 * unknown or duplicate. Each row holds only its kind and its positions in the matcher's expected
 * list and scans. text and data read the cells through those positions when a view asks, so the
 * matcher must stay alive and unchanged between Refreshes. SetMatcher and SetFilter both end in
 * Refresh.
 */
#include "stocktakemodel.h"

#include "ledger/department.h"
#include "ledger/equipmentmarks.h"

#include <QColor>

namespace {

const char *const Headers[] = {"结果", "设备编号", "设备名称", "使用部门", "安装地点", "提示", "扫描内容", "扫描时间", "扫描部门", "扫描地点", "扫描站点"};
// text relies on this order matching Headers: every column up to Marks reads the expected
// equipment, and every later one reads the scan.
enum Column { Result, Code, Name, Dept, Place, Marks, ScanText, ScanTime, ScanDept, ScanPlace, Station, ColumnCount };

// a scan from a confused scanner may be megabytes long; the grid shows its beginning
constexpr int ShownTextLength = 200;

} // namespace

TStockTakeModel::TStockTakeModel(QObject *parent) : QAbstractTableModel(parent) {}

void TStockTakeModel::SetMatcher(const TStockTakeMatcher *matcher)
{
    m_matcher = matcher;
    // what the modules say of the equipment (a failed calibration) as the stock-take opens
    m_marks = matcher ? EquipmentMarks::Read(Database()) : QHash<int, QString>();
    Refresh();
}

void TStockTakeModel::SetFilter(std::optional<TScanResult> kind)
{
    m_filter = kind;
    Refresh();
}

void TStockTakeModel::Refresh()
{
    // The whole list is replaced inside a model reset, so views drop their rows and selection, and
    // any row number kept outside is stale afterwards.
    beginResetModel();
    m_rows.clear();
    if (m_matcher) {
        auto wanted = [this](TScanResult kind) { return !m_filter || *m_filter == kind; };
        for (int i = 0; i < int(m_matcher->Expected().size()); ++i)
            if (wanted(m_matcher->State(i)))
                m_rows.push_back({m_matcher->State(i), i, m_matcher->FirstScan(i)});
        const auto &scans = m_matcher->Scans();
        for (int s = 0; s < int(scans.size()); ++s) {
            const TScanResult kind = scans[size_t(s)].Result;
            // Found and Moved scans get no row of their own here, because their equipment's row
            // shows them through FirstScan; ExpectedOf fills the equipment position, and text
            // leaves the equipment columns empty when it is negative.
            if ((kind == TScanResult::Unknown || kind == TScanResult::Duplicate) && wanted(kind))
                m_rows.push_back({kind, m_matcher->ExpectedOf(s), s});
        }
    }
    endResetModel();
}

int TStockTakeModel::RowOfScan(int scan) const
{
    // a scan that found an equipment is the scan its row shows
    for (int r = int(m_rows.size()) - 1; r >= 0; --r)
        if (m_rows[size_t(r)].Scan == scan)
            return r;
    return -1;
}

QColor TStockTakeModel::ColorOf(TScanResult kind)
{
    switch (kind) {
    case TScanResult::Found: return QColor(0xc8, 0xf0, 0xc8);
    case TScanResult::Moved: return QColor(0xff, 0xd2, 0x80);
    case TScanResult::Unknown: return QColor(0xff, 0xa8, 0xa8);
    case TScanResult::Duplicate: return QColor(0xb8, 0xd0, 0xff);
    case TScanResult::None: break;
    }
    // None gives an invalid QColor, and data never asks for it, so unscanned rows keep the view's
    // own background.
    return {};
}

int TStockTakeModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int TStockTakeModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString TStockTakeModel::text(const Row &row, int column) const
{
    if (column == Result)
        return ScanResultCaption(row.Kind);
    // Columns Code through Marks come from the snapshot, so an unknown scan's row has them empty.
    if (column <= Marks) {
        if (row.Expected < 0)
            return QString();
        const RStockTakeExpected &e = m_matcher->Expected()[size_t(row.Expected)];
        switch (column) {
        case Code: return e.Code;
        case Name: return e.EqiName;
        case Dept: return DeptList().NameOf(e.UseDeptId);
        case Marks: return m_marks.value(e.EqiId);
        // The default branch serves the Place column.
        default: return e.FixPlace;
        }
    }
    if (row.Scan < 0)
        return QString();
    const RStockTakeScan &s = m_matcher->Scans()[size_t(row.Scan)];
    switch (column) {
    // For example, a scan 5000 characters long shows its first 200 followed by an ellipsis; the
    // matcher keeps the full text.
    case ScanText: return s.Text.size() > ShownTextLength ? s.Text.left(ShownTextLength) + QStringLiteral("…") : s.Text;
    case ScanTime: return s.Time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case ScanDept: return DeptList().NameOf(s.DeptId);
    case ScanPlace: return s.Place;
    // The default branch serves the Station column.
    default: return s.Station;
    }
}

QVariant TStockTakeModel::data(const QModelIndex &index, int role) const
{
    // A row number past the list returns nothing, so an index kept from before a reset cannot read
    // out of range.
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row &row = m_rows[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return text(row, index.column());
    if (role == Qt::BackgroundRole && row.Kind != TScanResult::None)
        return ColorOf(row.Kind);
    return {};
}

QVariant TStockTakeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString::fromUtf8(Headers[section]);
    return {};
}
