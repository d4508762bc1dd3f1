/*
 * Builds a roll-up tree in two passes. The first sorts every held code together with its two-digit
 * ancestors and links each node to its nearest parent. The second copies the nodes into the final
 * vector, inserts an own row after each parent that holds something itself, and remaps the parent
 * indices. Holders then walks the parent links upward from a code's row.
 */
#include "depttree.h"

#include <QSet>
#include <algorithm>

TDeptTree::TDeptTree(const QStringList &codes)
{
    QStringList all;
    bool none = false;
    for (const QString &code : codes) {
        if (code.isEmpty()) {
            none = true;
            continue;
        }
        // E.g. "010302" adds "01" and "0103" before itself.
        for (int len = 2; len < code.size(); len += 2)
            all << code.left(len);
        all << code;
    }
    all.removeDuplicates();
    std::sort(all.begin(), all.end());
    const QSet<QString> held(codes.begin(), codes.end());
    QHash<QString, int> index;
    std::vector<RDeptTreeNode> tree;
    for (const QString &code : all) {
        RDeptTreeNode n{code};
        // Takes the longest ancestor already indexed; sorting puts every ancestor before its
        // descendants.
        for (int len = int(code.size()) - 2; len > 0 && n.Parent < 0; len -= 2)
            n.Parent = index.value(code.left(len), -1);
        if (n.Parent >= 0) {
            n.Level = tree[size_t(n.Parent)].Level + 1;
            tree[size_t(n.Parent)].HasChildren = true;
        }
        index.insert(code, int(tree.size()));
        tree.push_back(n);
    }
    // the own children go right after their parents; the parents' positions move with them
    std::vector<int> moved(tree.size());
    for (size_t i = 0; i < tree.size(); ++i) {
        RDeptTreeNode n = tree[i];
        if (n.Parent >= 0)
            n.Parent = moved[size_t(n.Parent)];
        moved[i] = int(m_nodes.size());
        m_index.insert(n.Code, moved[i]);
        m_nodes.push_back(n);
        // The own row sits directly after its parent, which is why Holders can use own + 1.
        if (n.HasChildren && held.contains(n.Code))
            m_nodes.push_back({n.Code, true, n.Level + 1, moved[i], false});
    }
    // An empty code in the input adds one parentless no-department row at the very end.
    if (none) {
        m_index.insert(QString(), int(m_nodes.size()));
        m_nodes.push_back({});
    }
}

QList<int> TDeptTree::Holders(const QString &code) const
{
    const int own = m_index.value(code, -1);
    if (own < 0)
        return {};
    QList<int> out;
    for (int n = own; n >= 0; n = m_nodes[size_t(n)].Parent)
        out << n;
    if (m_nodes[size_t(own)].HasChildren)
        out << own + 1;
    return out;
}
