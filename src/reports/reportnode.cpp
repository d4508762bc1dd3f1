/*
 * Holds one template element as a tree node whose attributes sit in an ordered list, so every
 * lookup goes through indexOf's linear search and values keep their file order. Number, Integer
 * and Bool read typed values and give the fallback when an attribute is missing. AddChild is the
 * only place that sets a child's parent pointer. Copying therefore rebuilds the subtree through
 * it, and TakeChild clears the pointer when it hands a child out.
 */
#include "reportnode.h"

// The copy is deep: each child is copied recursively and re-added so that its parent is the new
// node, while the copy's own parent stays null.
TReportNode::TReportNode(const TReportNode &other)
    : m_tag(other.m_tag), m_attrs(other.m_attrs), m_leading(other.m_leading), m_inner(other.m_inner)
{
    for (const auto &c : other.m_children)
        AddChild(std::make_unique<TReportNode>(*c));
}

TReportNode &TReportNode::operator=(const TReportNode &other)
{
    // Without this check, clearing m_children would destroy the children that are about to be
    // copied.
    if (this == &other)
        return *this;
    m_tag = other.m_tag;
    m_attrs = other.m_attrs;
    m_leading = other.m_leading;
    m_inner = other.m_inner;
    m_children.clear();
    for (const auto &c : other.m_children)
        AddChild(std::make_unique<TReportNode>(*c));
    return *this;
}

int TReportNode::indexOf(const QString &name) const
{
    // The first exact, case-sensitive match wins, so a duplicated attribute name reaches only its
    // first entry.
    for (int i = 0; i < m_attrs.size(); ++i)
        if (m_attrs[i].first == name)
            return i;
    return -1;
}

QString TReportNode::Attr(const QString &name, const QString &fallback) const
{
    const int i = indexOf(name);
    return i < 0 ? fallback : m_attrs[i].second;
}

double TReportNode::Number(const QString &name, double fallback) const
{
    const int i = indexOf(name);
    if (i < 0)
        return fallback;
    QString text = m_attrs[i].second.trimmed();
    // "12,5" reads as 12.5, but "1,234.5" becomes "1.234.5", fails to parse and gives the
    // fallback.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : fallback;
}

int TReportNode::Integer(const QString &name, int fallback) const
{
    const int i = indexOf(name);
    if (i < 0)
        return fallback;
    bool ok = false;
    const int v = m_attrs[i].second.trimmed().toInt(&ok);
    // Text that is not a plain integer goes through Number and is truncated, so "3,7" gives 3 and
    // "-3.7" gives -3.
    return ok ? v : int(Number(name, fallback));
}

bool TReportNode::Bool(const QString &name, bool fallback) const
{
    const int i = indexOf(name);
    if (i < 0)
        return fallback;
    // Only "True" in any case is true: "1" or "yes" read as false, and the fallback applies only
    // when the attribute is absent.
    return m_attrs[i].second.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

void TReportNode::SetAttr(const QString &name, const QString &value)
{
    const int i = indexOf(name);
    // A new attribute goes to the end, so the order of the existing ones is kept for saving.
    if (i < 0)
        m_attrs.append({name, value});
    else
        m_attrs[i].second = value;
}

QString TReportNode::FormatNumber(double value)
{
    // short and exact enough for coordinates: at most five decimals, no trailing zeros
    QString text = QString::number(value, 'f', 5);
    // Trailing zeros are dropped only while a point remains: 1.5 gives "1.50000", then "1.5"; 100
    // gives "100.00000", then "100." and finally "100"; -0.000001 rounds to "-0", which becomes
    // "0".
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

void TReportNode::SetNumber(const QString &name, double value) { SetAttr(name, FormatNumber(value)); }

void TReportNode::RemoveAttr(const QString &name)
{
    const int i = indexOf(name);
    if (i >= 0)
        m_attrs.removeAt(i);
}

TReportNode *TReportNode::AddChild(std::unique_ptr<TReportNode> child, int at)
{
    child->m_parent = this;
    TReportNode *raw = child.get();
    // The default of -1 and any index past the end append the child.
    if (at < 0 || at > int(m_children.size()))
        m_children.push_back(std::move(child));
    else
        m_children.insert(m_children.begin() + at, std::move(child));
    return raw;
}

std::unique_ptr<TReportNode> TReportNode::TakeChild(const TReportNode *child)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it)
        if (it->get() == child) {
            std::unique_ptr<TReportNode> out = std::move(*it);
            m_children.erase(it);
            out->m_parent = nullptr;
            return out;
        }
    return nullptr;
}

int TReportNode::IndexOf(const TReportNode *child) const
{
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == child)
            return int(i);
    return -1;
}

QList<TReportNode *> TReportNode::ChildrenByTag(const QString &tag) const
{
    QList<TReportNode *> out;
    for (const auto &c : m_children)
        if (c->m_tag == tag)
            out.append(c.get());
    return out;
}

TReportNode *TReportNode::FirstChild(const QString &tag) const
{
    for (const auto &c : m_children)
        if (c->m_tag == tag)
            return c.get();
    return nullptr;
}

TReportNode *TReportNode::FindByName(const QString &name)
{
    // Pre-order search: this node is checked first, then each child's whole subtree in turn.
    if (Name() == name)
        return this;
    for (const auto &c : m_children)
        if (TReportNode *found = c->FindByName(name))
            return found;
    return nullptr;
}

bool TReportNode::operator==(const TReportNode &other) const
{
    // The same attributes in a different order compare unequal; parents are not compared.
    if (m_tag != other.m_tag || m_attrs != other.m_attrs || m_leading != other.m_leading || m_inner != other.m_inner
        || m_children.size() != other.m_children.size())
        return false;
    for (size_t i = 0; i < m_children.size(); ++i)
        if (*m_children[i] != *other.m_children[i])
            return false;
    return true;
}
