#include "stocktakematcher.h"

QString ScanResultCaption(TScanResult result)
{
    switch (result) {
    case TScanResult::None: return QStringLiteral("未盘");
    case TScanResult::Found: return QStringLiteral("已盘");
    case TScanResult::Moved: return QStringLiteral("位置不符");
    case TScanResult::Unknown: return QStringLiteral("盘盈");
    case TScanResult::Duplicate: return QStringLiteral("重复");
    }
    return QString();
}

TStockTakeMatcher::TStockTakeMatcher(std::vector<RStockTakeExpected> expected, TMatchOptions options)
    : m_expected(std::move(expected)), m_options(options), m_state(m_expected.size(), TScanResult::None), m_firstScan(m_expected.size(), -1)
{
    m_byCode.reserve(qsizetype(m_expected.size()));
    auto add = [](QHash<QString, std::vector<int>> &index, const QString &code, int i) {
        const QString key = Key(code);
        if (!key.isEmpty())
            index[key].push_back(i);
    };
    for (int i = 0; i < int(m_expected.size()); ++i) {
        const RStockTakeExpected &e = m_expected[size_t(i)];
        add(m_byCode, e.Code, i);
        if (m_options.FactoryCode)
            add(m_byFactoryCode, e.FactoryCode, i);
        if (m_options.MainCode)
            add(m_byMainCode, e.MainCode, i);
    }
    m_counts[int(TScanResult::None)] = int(m_expected.size());
}

QString TStockTakeMatcher::Key(const QString &text)
{
    QString key;
    key.reserve(text.size());
    for (QChar c : text)
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            key += c;
    return key.trimmed().toUpper();
}

// Equipment that share a code (several units of one main unit) are found one after the other.
int TStockTakeMatcher::find(const QHash<QString, std::vector<int>> &index, const QString &key) const
{
    const auto it = index.constFind(key);
    if (it == index.constEnd())
        return -1;
    for (int i : *it)
        if (m_state[size_t(i)] == TScanResult::None)
            return i;
    return it->front();
}

bool TStockTakeMatcher::inPlace(const RStockTakeExpected &e, const QString &deptId, const QString &place) const
{
    if (!deptId.isEmpty() && !e.UseDeptId.startsWith(deptId))
        return false;
    return place.trimmed().isEmpty() || e.FixPlace.trimmed() == place.trimmed();
}

TStockTakeMatcher::TMatch TStockTakeMatcher::Match(const QString &text, const QString &deptId, const QString &place) const
{
    const QString key = Key(text);
    int i = find(m_byCode, key);
    if (i < 0 && m_options.FactoryCode)
        i = find(m_byFactoryCode, key);
    if (i < 0 && m_options.MainCode)
        i = find(m_byMainCode, key);
    if (i < 0)
        return {m_unknown.contains(key) ? TScanResult::Duplicate : TScanResult::Unknown, -1};
    if (m_state[size_t(i)] != TScanResult::None)
        return {TScanResult::Duplicate, i};
    return {inPlace(m_expected[size_t(i)], deptId, place) ? TScanResult::Found : TScanResult::Moved, i};
}

TStockTakeMatcher::TMatch TStockTakeMatcher::Record(RStockTakeScan &scan)
{
    const TMatch m = Match(scan.Text, scan.DeptId, scan.Place);
    scan.Result = m.Result;
    scan.EqiId = m.Index >= 0 ? m_expected[size_t(m.Index)].EqiId : 0;
    if (m.Result == TScanResult::Unknown)
        m_unknown.insert(Key(scan.Text), true);
    if (m.Result == TScanResult::Found || m.Result == TScanResult::Moved) {
        m_state[size_t(m.Index)] = m.Result;
        m_firstScan[size_t(m.Index)] = int(m_scans.size());
        --m_counts[int(TScanResult::None)];
    }
    ++m_counts[int(m.Result)];
    m_scans.push_back(scan);
    m_scanExpected.push_back(m.Index);
    return m;
}
