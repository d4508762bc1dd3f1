/*
 * Matches scanned codes against the equipment a stock-take expects and keeps its counts. The
 * constructor indexes the expected codes. Record and RecordAll turn each scan's text into a key,
 * look up the first equipment with that key in each enabled index, and let match choose the
 * result, which record then stores. m_state, m_firstScan and m_counts follow the expected
 * equipment, while m_scans and m_scanExpected grow together, one entry per scan. Forget and
 * Restart undo scans from the newest back, so the position of every earlier scan stays valid.
 */
#include "stocktakematcher.h"

#include <algorithm>

// A value outside the five cases gets an empty caption.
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

namespace {

// the key of every expected equipment's code of one kind
std::vector<QString> keysOf(const std::vector<RStockTakeExpected> &expected, QString RStockTakeExpected::*code)
{
    std::vector<QString> keys;
    keys.reserve(expected.size());
    for (const RStockTakeExpected &e : expected)
        keys.push_back(TStockTakeMatcher::Key(e.*code));
    return keys;
}

} // namespace

// The plain code is always indexed, and the factory and main codes only when their option is set.
// Every expected equipment starts as None, so Count(None) begins at the number expected.
TStockTakeMatcher::TStockTakeMatcher(std::vector<RStockTakeExpected> expected, TMatchOptions options)
    : m_expected(std::move(expected)), m_options(options), m_byCode(keysOf(m_expected, &RStockTakeExpected::Code)),
      m_state(m_expected.size(), TScanResult::None), m_firstScan(m_expected.size(), -1)
{
    if (m_options.FactoryCode)
        m_byFactoryCode = TCodeIndex(keysOf(m_expected, &RStockTakeExpected::FactoryCode));
    if (m_options.MainCode)
        m_byMainCode = TCodeIndex(keysOf(m_expected, &RStockTakeExpected::MainCode));
    m_counts[int(TScanResult::None)] = int(m_expected.size());
}

QString TStockTakeMatcher::Key(const QString &text)
{
    // a label's code is mostly its own key: printable ASCII without blanks or small letters
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c > u' ' && c < u'\x7f' && (c < u'a' || c > u'z'); }))
        return text;
    QString key;
    key.reserve(text.size());
    for (QChar c : text)
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            key += c;
    return key.trimmed().toUpper();
}

// A code kind whose option is off stays -1, so match never looks it up.
TStockTakeMatcher::TCandidates TStockTakeMatcher::candidates(const QString &key) const
{
    TCandidates c;
    c.ByCode = m_byCode.First(key);
    if (m_options.FactoryCode)
        c.ByFactoryCode = m_byFactoryCode.First(key);
    if (m_options.MainCode)
        c.ByMainCode = m_byMainCode.First(key);
    return c;
}

// Equipment that share a code (several units of one main unit) are found one after the other.
int TStockTakeMatcher::unscanned(const TCodeIndex &index, int first) const
{
    // If first is -1, nothing is found and -1 comes back. Example: three units share a code and
    // two are scanned, so the third is returned. When all three are scanned, first is returned,
    // and match sees it scanned and gives Duplicate.
    for (int i = first; i >= 0; i = index.Next(i))
        if (m_state[size_t(i)] == TScanResult::None)
            return i;
    return first;
}

std::vector<RFoundElsewhere> TStockTakeMatcher::FoundElsewhere() const
{
    std::vector<RFoundElsewhere> found;
    for (size_t i = 0; i < m_expected.size(); ++i) {
        if (m_state[i] != TScanResult::Moved)
            continue;
        const RStockTakeExpected &e = m_expected[i];
        // Moved is set only in record, together with m_firstScan, so the position read here
        // exists.
        const RStockTakeScan &s = m_scans[size_t(m_firstScan[i])];
        // Scan department "01" with equipment department "0102" counts as the same department, so
        // the department is left empty.
        const bool deptDiffers = !s.DeptId.isEmpty() && !e.UseDeptId.startsWith(s.DeptId);
        found.push_back({e.EqiId, deptDiffers ? s.DeptId : QString(), s.Place.trimmed()});
    }
    return found;
}

bool TStockTakeMatcher::inPlace(const RStockTakeExpected &e, const QString &deptId, const QString &place) const
{
    // The department matches by prefix, and an empty department or place matches any.
    if (!deptId.isEmpty() && !e.UseDeptId.startsWith(deptId))
        return false;
    return place.trimmed().isEmpty() || e.FixPlace.trimmed() == place.trimmed();
}

TStockTakeMatcher::TMatch TStockTakeMatcher::match(const QString &key, const TCandidates &c, const QString &deptId, const QString &place) const
{
    // The factory code is tried only when no equipment has the key as its plain code, and the main
    // code only after both. A code whose units are all scanned does not fall through to the next
    // kind.
    int i = unscanned(m_byCode, c.ByCode);
    if (i < 0)
        i = unscanned(m_byFactoryCode, c.ByFactoryCode);
    if (i < 0)
        i = unscanned(m_byMainCode, c.ByMainCode);
    if (i < 0)
        return {m_unknown.contains(key) ? TScanResult::Duplicate : TScanResult::Unknown, -1};
    if (m_state[size_t(i)] != TScanResult::None)
        return {TScanResult::Duplicate, i};
    return {inPlace(m_expected[size_t(i)], deptId, place) ? TScanResult::Found : TScanResult::Moved, i};
}

TStockTakeMatcher::TMatch TStockTakeMatcher::Match(const QString &text, const QString &deptId, const QString &place) const
{
    const QString key = Key(text);
    return match(key, candidates(key), deptId, place);
}

TStockTakeMatcher::TMatch TStockTakeMatcher::record(RStockTakeScan &scan, const QString &key, const TCandidates &c)
{
    const TMatch m = match(key, c, scan.DeptId, scan.Place);
    scan.Result = m.Result;
    scan.EqiId = m.Index >= 0 ? m_expected[size_t(m.Index)].EqiId : 0;
    if (m.Result == TScanResult::Unknown)
        m_unknown.insert(key, true);
    // Only Found and Moved change an equipment's state; Duplicate and Unknown add to their count
    // only.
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

TStockTakeMatcher::TMatch TStockTakeMatcher::Record(RStockTakeScan &scan)
{
    const QString key = Key(scan.Text);
    return record(scan, key, candidates(key));
}

void TStockTakeMatcher::RecordAll(std::vector<RStockTakeScan> &scans)
{
    std::vector<QString> keys;
    keys.reserve(scans.size());
    for (const RStockTakeScan &s : scans)
        keys.push_back(Key(s.Text));
    // Candidates do not depend on the scans, so every key is looked up in one batch before any
    // scan is recorded.
    const std::vector<int> byCode = m_byCode.First(keys);
    const std::vector<int> byFactoryCode = m_options.FactoryCode ? m_byFactoryCode.First(keys) : std::vector<int>(keys.size(), -1);
    const std::vector<int> byMainCode = m_options.MainCode ? m_byMainCode.First(keys) : std::vector<int>(keys.size(), -1);
    m_scans.reserve(m_scans.size() + scans.size());
    m_scanExpected.reserve(m_scanExpected.size() + scans.size());
    // Scans are recorded in order, so a code repeated within one file becomes Duplicate from its
    // second scan on.
    for (size_t i = 0; i < scans.size(); ++i)
        record(scans[i], keys[i], {byCode[i], byFactoryCode[i], byMainCode[i]});
}

void TStockTakeMatcher::Forget(int count)
{
    // newest first: an unknown code's first scan is forgotten after its repeats
    while (int(m_scans.size()) > count) {
        const RStockTakeScan &scan = m_scans.back();
        const int index = m_scanExpected.back();
        if (scan.Result == TScanResult::Unknown)
            m_unknown.remove(Key(scan.Text));
        if (scan.Result == TScanResult::Found || scan.Result == TScanResult::Moved) {
            m_state[size_t(index)] = TScanResult::None;
            m_firstScan[size_t(index)] = -1;
            ++m_counts[int(TScanResult::None)];
        }
        --m_counts[int(scan.Result)];
        m_scans.pop_back();
        m_scanExpected.pop_back();
    }
}

void TStockTakeMatcher::Restart(int revision)
{
    Forget(0);
    m_revision = revision;
}

void TStockTakeMatcher::SetScanIds(int first, const std::vector<qint64> &ids)
{
    // ids[i] goes to the scan at position first + i.
    for (size_t i = 0; i < ids.size(); ++i)
        m_scans[size_t(first) + i].Id = ids[i];
}
