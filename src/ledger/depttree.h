#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// One row of a department tree that totals roll up.
struct RDeptTreeNode {
    QString Code;     // empty: what belongs to no department
    bool Own = false; // a parent's own share, apart from its sub-departments' ("(本级)")
    int Level = 0;
    int Parent = -1;
    bool HasChildren = false;
};

// The department tree over the codes that hold something: every code with all its parents (two
// digits a level), in code order, a parent before its children; a parent that holds something
// itself besides its sub-departments gets an own child right after it, so that every parent is
// the sum of its children; no department last.
class TDeptTree {
public:
    explicit TDeptTree(const QStringList &codes);

    const std::vector<RDeptTreeNode> &Nodes() const { return m_nodes; }
    // The rows whose totals take what a code holds: its department and every parent of it, and
    // the department's own child when it has one. None for a code not in the tree.
    QList<int> Holders(const QString &code) const;

private:
    std::vector<RDeptTreeNode> m_nodes;
    QHash<QString, int> m_index; // the department rows (not the own ones) by code
};
