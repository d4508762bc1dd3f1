#pragma once
#include "statdimension.h"

#include "data/database.h"
#include "ledger/criteria.h"

#include <QHash>
#include <vector>

class TEquipmentSet;
class TEquipmentWhere;
class TMoveWhere;
class TRepairWhere;

// What to count: one or two groupings, the measures, the equipment in scope (the finder's
// criteria within the operator's data rights), the as-of date (equipment added after it is
// left out; ages are counted to it) and the date range of the repairs and moves counted.
struct RStatRequest {
    QList<TStatDimension> Dimensions;
    QStringList Measures;
    QDate AsOf = QDate::currentDate();
    QDate From; // null: no lower limit
    QDate To;   // null: no upper limit
    TAgeBands Bands;
    TSqlCriteria Scope = StatScope();

    // The equipment of the ledger's finder: the criteria of the page in front (equipment, move or
    // repair), always within the signed-in operator's code prefix and department condition.
    static TSqlCriteria StatScope(int findPage, const TEquipmentWhere &equipment, const TMoveWhere &move, const TRepairWhere &repair);
    // Every equipment the operator may see.
    static TSqlCriteria StatScope();
};

// One group of a grouping: its key, caption, depth in the department tree and parent there.
struct RStatNode {
    RStatKey Key;
    QString Label;
    int Level = 0;
    int Parent = -1;
    bool HasChildren = false;
};

// The figures of a request. Groups of the first grouping are Nodes1 (departments as a tree, each
// with the totals of everything below it; a department holding equipment of its own besides
// sub-departments gets a child "(本级)" for that equipment, so every parent is the sum of its
// children), those of the second Nodes2; -1 stands for all groups of a grouping.
class TStatResult {
public:
    struct Row {
        int Node1;
        int Node2;
    };

    QList<TStatDimension> Dimensions;
    // the measures computed, without those the operator may not see
    QStringList Measures;
    std::vector<RStatNode> Nodes1;
    std::vector<RStatNode> Nodes2;
    // the table: each group of the first grouping, under those without sub-departments the groups
    // of the second, and the grand totals last
    std::vector<Row> Rows;

    // 0 where the group holds nothing.
    double Value(int node1, int node2, int measure) const;
    bool HasCell(int node1, int node2) const { return m_cells.contains({node1, node2}); }
    // The groups of the first grouping at the top of its tree.
    QList<int> TopNodes() const;
    RStatKey Key1(int node1) const { return node1 < 0 ? RStatKey() : Nodes1[size_t(node1)].Key; }
    RStatKey Key2(int node2) const { return node2 < 0 ? RStatKey() : Nodes2[size_t(node2)].Key; }

private:
    friend class TStatistics;
    void add(int node1, int node2, int measure, double value);
    QHash<QPair<int, int>, std::vector<double>> m_cells;
};

// The statistics: grouped by the database, rolled up and labelled here.
class TStatistics {
public:
    static TStatResult Compute(const RStatRequest &request, TDatabase &db = Database());
    // The where clause of the equipment behind one figure.
    static TSqlCriteria FigureCriteria(const RStatRequest &request, const RStatKey &key1, const RStatKey &key2 = {});
    // Opens the set on the equipment behind one figure.
    static void OpenFigure(TEquipmentSet &set, const RStatRequest &request, const RStatKey &key1, const RStatKey &key2 = {});
};
