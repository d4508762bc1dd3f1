#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// One element of a template as it stands in the file: its tag, its attributes in file order
// and its children. Objects and attributes the engine does not know are kept here unchanged,
// so opening and saving a template never loses anything.
class TReportNode {
public:
    explicit TReportNode(QString tag = QString()) : m_tag(std::move(tag)) {}
    TReportNode(const TReportNode &other);
    TReportNode &operator=(const TReportNode &other);

    const QString &Tag() const { return m_tag; }
    void SetTag(const QString &tag) { m_tag = tag; }

    const QList<QPair<QString, QString>> &Attributes() const { return m_attrs; }
    bool Has(const QString &name) const { return indexOf(name) >= 0; }
    QString Attr(const QString &name, const QString &fallback = QString()) const;
    // Numbers are written with a point or, in files from some locales, a comma.
    double Number(const QString &name, double fallback = 0) const;
    int Integer(const QString &name, int fallback = 0) const;
    bool Bool(const QString &name, bool fallback = false) const;
    // Changes the value in place, or appends the attribute when it is new.
    void SetAttr(const QString &name, const QString &value);
    void SetNumber(const QString &name, double value);
    void RemoveAttr(const QString &name);
    // The name of the object (attribute Name).
    QString Name() const { return Attr(QStringLiteral("Name")); }

    const std::vector<std::unique_ptr<TReportNode>> &Children() const { return m_children; }
    TReportNode *AddChild(std::unique_ptr<TReportNode> child, int at = -1);
    std::unique_ptr<TReportNode> TakeChild(const TReportNode *child);
    TReportNode *Parent() const { return m_parent; }
    int IndexOf(const TReportNode *child) const;
    // Children with the tag, and the first one.
    QList<TReportNode *> ChildrenByTag(const QString &tag) const;
    TReportNode *FirstChild(const QString &tag) const;
    // Depth-first search by Name.
    TReportNode *FindByName(const QString &name);

    // Comments, CDATA sections and text of the file, as written there: those before this
    // element inside its parent, and those after its last child. Saving writes them back.
    const QStringList &Leading() const { return m_leading; }
    const QStringList &Inner() const { return m_inner; }
    void SetLeading(const QStringList &pieces) { m_leading = pieces; }
    void SetInner(const QStringList &pieces) { m_inner = pieces; }

    bool operator==(const TReportNode &other) const;
    bool operator!=(const TReportNode &other) const { return !(*this == other); }

    static QString FormatNumber(double value);

private:
    int indexOf(const QString &name) const;

    QString m_tag;
    QList<QPair<QString, QString>> m_attrs;
    std::vector<std::unique_ptr<TReportNode>> m_children;
    QStringList m_leading;
    QStringList m_inner;
    TReportNode *m_parent = nullptr;
};
