#include "statistics.h"

#include "statmeasure.h"

#include "data/errors.h"
#include "ledger/depttree.h"
#include "ledger/equipmentcriteria.h"
#include "ledger/equipmentset.h"
#include "screens/eqifindfra.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <map>

namespace {

using TLeafKey = std::pair<QString, QString>;
using TLeaves = std::map<TLeafKey, std::vector<double>>;

// The equipment in scope on the as-of date: those added later are left out (a row without its
// time of adding is kept). Nothing can have been added after today, and the clause would cost a
// look at every row.
TSqlCriteria scopeOnDate(const RStatRequest &r)
{
    TSqlCriteria c = r.Scope;
    if (r.AsOf.isValid() && r.AsOf < QDate::currentDate())
        c.Append(QStringLiteral(" and (AddTime is null or AddTime<%1)").arg(c.Bind(r.AsOf.addDays(1))));
    return c;
}

// Runs one statement per source of the measures (the equipment itself, each other table) and
// adds its figures to the leaves: the groups as the database gave them, keyed as the
// dimensions key them (several dates fall into one band or year).
TLeaves readLeaves(const RStatRequest &r, const QStringList &measures, TDatabase &db)
{
    TLeaves leaves;
    const bool two = r.Dimensions.size() > 1;
    QStringList keys;
    for (TStatDimension d : r.Dimensions)
        keys << TStatDimensions::Expression(d);
    // one statement per table read; the groups are those that hold what is counted (with a
    // measure of the equipment itself, every group of the equipment in scope)
    QStringList sources;
    for (const QString &name : measures) {
        const TStatMeasure &m = StatMeasure(name);
        const QString source = m.Table + QLatin1Char('.') + m.DateColumn;
        if (!sources.contains(source))
            sources << source;
    }
    for (const QString &source : sources) {
        TSqlCriteria c = scopeOnDate(r);
        QList<int> columns;
        QStringList own;
        QString from = QStringLiteral("equipments");
        QStringList aggregates;
        QString table, dateColumn;
        for (int i = 0; i < measures.size(); ++i) {
            const TStatMeasure &m = StatMeasure(measures[i]);
            if (m.Table + QLatin1Char('.') + m.DateColumn != source)
                continue;
            columns << i;
            if (m.Rows) {
                // one row per equipment at most: the group sums over the join directly
                if (columns.size() == 1)
                    from = QStringLiteral("equipments left join (%1) x on x.EqiId=Id").arg(m.Rows(c, r.AsOf));
                aggregates << m.Aggregate;
            } else if (m.Table.isEmpty()) {
                aggregates << m.Aggregate;
            } else {
                table = m.Table;
                dateColumn = m.DateColumn;
                own << QStringLiteral("%1 as V%2").arg(m.Aggregate).arg(own.size() + 1);
                aggregates << QStringLiteral("sum(x.V%1)").arg(own.size());
            }
        }
        if (!table.isEmpty()) {
            // the other table's rows are summed per equipment first, so the equipment's own
            // columns and the scope keep their names
            QString range;
            if (r.From.isValid())
                range += QStringLiteral(" and %1>=%2").arg(dateColumn, c.Bind(r.From));
            if (r.To.isValid())
                range += QStringLiteral(" and %1<%2").arg(dateColumn, c.Bind(r.To.addDays(1)));
            from = QStringLiteral("equipments inner join (select EqiId, %1 from %2 where 1=1%3 group by EqiId) x on x.EqiId=Id")
                       .arg(own.join(QStringLiteral(", ")), table, range);
        }
        const QString sql = QStringLiteral("select %1, %2 from %3 %4 group by %1")
                                .arg(keys.join(QStringLiteral(", ")), aggregates.join(QStringLiteral(", ")), from, c.Text());
        std::unique_ptr<QSqlQuery> q = db.OpenQuery(sql, c.Params());
        const int first = int(keys.size());
        while (q->next()) {
            const TLeafKey key{TStatDimensions::KeyOf(r.Dimensions[0], q->value(0), r.Bands, r.AsOf),
                               two ? TStatDimensions::KeyOf(r.Dimensions[1], q->value(1), r.Bands, r.AsOf) : QString()};
            std::vector<double> &values = leaves[key];
            values.resize(size_t(measures.size()));
            for (int i = 0; i < columns.size(); ++i)
                values[size_t(columns[i])] += q->value(first + i).toDouble();
        }
    }
    return leaves;
}

// The groups of a flat grouping, in its order.
std::vector<RStatNode> flatNodes(TStatDimension d, QStringList keys, const TAgeBands &bands)
{
    keys.removeDuplicates();
    std::sort(keys.begin(), keys.end(), [d](const QString &a, const QString &b) { return TStatDimensions::Less(d, a, b); });
    std::vector<RStatNode> nodes;
    for (const QString &key : keys)
        nodes.push_back({{TStatMatch::Equals, key}, TStatDimensions::Label(d, key, bands)});
    return nodes;
}

// The department tree over the codes that hold equipment, as groups of the first grouping.
std::vector<RStatNode> deptNodes(const TDeptTree &tree, const TAgeBands &bands)
{
    std::vector<RStatNode> nodes;
    for (const RDeptTreeNode &d : tree.Nodes()) {
        const QString label = TStatDimensions::Label(TStatDimension::Department, d.Code, bands);
        if (d.Own)
            nodes.push_back({{TStatMatch::Exact, d.Code}, label + QStringLiteral("(本级)"), d.Level, d.Parent});
        else
            nodes.push_back({{d.Code.isEmpty() ? TStatMatch::Equals : TStatMatch::Branch, d.Code}, label, d.Level, d.Parent, d.HasChildren});
    }
    return nodes;
}

} // namespace

// ---- request ----------------------------------------------------------------------------------

TSqlCriteria RStatRequest::StatScope() { return EquipmentRightsCriteria(); }

TSqlCriteria RStatRequest::StatScope(int findPage, const TEquipmentWhere &equipment, const TMoveWhere &move, const TRepairWhere &repair)
{
    TSqlCriteria c = EquipmentRightsCriteria();
    // the move and repair pages pick the equipment with at least one matching row, as the ledger
    // does, but within the operator's rights
    if (findPage == TEqiFindFra::MovePage) {
        c.Append(QStringLiteral(" and Id in (select EqiId from move where 1=1"));
        AppendMoveCriteria(c, move);
        c.Append(QStringLiteral(")"));
    } else if (findPage == TEqiFindFra::RepairPage) {
        c.Append(QStringLiteral(" and Id in (select EqiId from repair where 1=1"));
        AppendRepairCriteria(c, repair);
        c.Append(QStringLiteral(")"));
    } else {
        AppendEquipmentCriteria(c, equipment);
    }
    return c;
}

// ---- result -----------------------------------------------------------------------------------

double TStatResult::Value(int node1, int node2, int measure) const
{
    const auto found = m_cells.constFind({node1, node2});
    return found == m_cells.cend() ? 0.0 : (*found)[size_t(measure)];
}

QList<int> TStatResult::TopNodes() const
{
    QList<int> out;
    for (size_t i = 0; i < Nodes1.size(); ++i)
        if (Nodes1[i].Parent < 0)
            out << int(i);
    return out;
}

void TStatResult::add(int node1, int node2, int measure, double value)
{
    std::vector<double> &cell = m_cells[{node1, node2}];
    cell.resize(size_t(Measures.size()));
    cell[size_t(measure)] += value;
}

// ---- statistics -------------------------------------------------------------------------------

TStatResult TStatistics::Compute(const RStatRequest &request, TDatabase &db)
{
    if (request.Dimensions.isEmpty() || request.Dimensions.size() > 2)
        throw EInformation(QStringLiteral("请选择一个或两个分组."));
    TStatResult result;
    result.Dimensions = request.Dimensions;
    const QStringList visible = AvailableMeasures();
    bool absent = false;
    for (const QString &name : request.Measures) {
        if (!visible.contains(name))
            continue;
        const TStatMeasure &m = StatMeasure(name);
        if (m.Present && !m.Present(db, request.AsOf))
            absent = true;
        else
            result.Measures << name;
    }
    if (result.Measures.isEmpty() && absent)
        throw EInformation(QStringLiteral("所选的统计指标截至 %1 还没有数据.").arg(request.AsOf.toString(QStringLiteral("yyyy-MM-dd"))));
    if (result.Measures.isEmpty())
        throw EInformation(QStringLiteral("请至少选择一个统计指标."));

    const TLeaves leaves = readLeaves(request, result.Measures, db);
    QStringList keys1, keys2;
    for (const auto &[key, values] : leaves) {
        keys1 << key.first;
        keys2 << key.second;
    }
    const TStatDimension d1 = request.Dimensions[0];
    const bool tree = d1 == TStatDimension::Department;
    const TDeptTree depts(tree ? keys1 : QStringList());
    result.Nodes1 = tree ? deptNodes(depts, request.Bands) : flatNodes(d1, keys1, request.Bands);
    const bool two = request.Dimensions.size() > 1;
    if (two)
        result.Nodes2 = flatNodes(request.Dimensions[1], keys2, request.Bands);
    QHash<QString, int> index1, index2;
    for (size_t i = 0; i < result.Nodes1.size(); ++i)
        index1.insert(result.Nodes1[i].Key.Value, int(i));
    for (size_t i = 0; i < result.Nodes2.size(); ++i)
        index2.insert(result.Nodes2[i].Key.Value, int(i));

    for (const auto &[key, values] : leaves) {
        const QList<int> holders = tree ? depts.Holders(key.first) : QList<int>{index1.value(key.first)};
        QList<int> columns = {-1};
        if (two)
            columns << index2.value(key.second);
        for (int m = 0; m < result.Measures.size(); ++m) {
            for (int n2 : columns) {
                result.add(-1, n2, m, values[size_t(m)]);
                for (int n1 : holders)
                    result.add(n1, n2, m, values[size_t(m)]);
            }
        }
    }

    for (size_t i = 0; i < result.Nodes1.size(); ++i) {
        result.Rows.push_back({int(i), -1});
        if (two && !result.Nodes1[i].HasChildren)
            for (size_t j = 0; j < result.Nodes2.size(); ++j)
                if (result.HasCell(int(i), int(j)))
                    result.Rows.push_back({int(i), int(j)});
    }
    result.Rows.push_back({-1, -1});
    if (two)
        for (size_t j = 0; j < result.Nodes2.size(); ++j)
            result.Rows.push_back({-1, int(j)});
    return result;
}

TSqlCriteria TStatistics::FigureCriteria(const RStatRequest &request, const RStatKey &key1, const RStatKey &key2)
{
    TSqlCriteria c = scopeOnDate(request);
    TStatDimensions::AppendCondition(c, request.Dimensions.value(0), key1, request.Bands, request.AsOf);
    if (request.Dimensions.size() > 1)
        TStatDimensions::AppendCondition(c, request.Dimensions[1], key2, request.Bands, request.AsOf);
    return c;
}

void TStatistics::OpenFigure(TEquipmentSet &set, const RStatRequest &request, const RStatKey &key1, const RStatKey &key2)
{
    const TSqlCriteria c = FigureCriteria(request, key1, key2);
    set.Run(QStringLiteral("select * from equipments ") + c.Text(), c.Params());
}
