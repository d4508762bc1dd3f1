#include "sortkeys.h"

#include "errors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unicode/ucol.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>

namespace {
// Below this many rows a bucket is finished by insertion sort.
constexpr size_t SmallBucket = 32;
} // namespace

void TSortKeys::Clear(int rows)
{
    m_bytes.clear();
    m_bytes.reserve(size_t(rows) * 24);
    m_items.clear();
    m_items.reserve(size_t(rows));
    m_rowStart = 0;
}

// Each key starts with a flag byte (null 0, value 1) so that nulls come first. A descending
// key has all its bytes inverted; this reverses its order because the encoded keys are
// prefix-free: two different keys differ at a byte both of them have.
void TSortKeys::finishKey(size_t start, bool descending)
{
    if (descending)
        for (size_t i = start; i < m_bytes.size(); ++i)
            m_bytes[i] = static_cast<unsigned char>(~m_bytes[i]);
}

void TSortKeys::AddNull(bool descending)
{
    const size_t start = m_bytes.size();
    m_bytes.push_back(0);
    finishKey(start, descending);
}

void TSortKeys::AddNumber(double value, bool descending)
{
    const size_t start = m_bytes.size();
    m_bytes.push_back(1);
    if (value == 0)
        value = 0; // -0 sorts with 0
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // negative numbers have every bit inverted, others only the sign: the unsigned order of
    // the result is the order of the values
    bits = (bits & (uint64_t(1) << 63)) ? ~bits : bits | (uint64_t(1) << 63);
    for (int shift = 56; shift >= 0; shift -= 8)
        m_bytes.push_back(static_cast<unsigned char>(bits >> shift));
    finishKey(start, descending);
}

void TSortKeys::AddText(QByteArrayView bytes, bool descending)
{
    const size_t start = m_bytes.size();
    m_bytes.push_back(1);
    // a zero byte inside the text is written 00 FF and the text ends with 00 00, so a text
    // sorts before every longer text it begins
    if (std::memchr(bytes.data(), 0, size_t(bytes.size())) == nullptr) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    } else {
        for (const char c : bytes) {
            m_bytes.push_back(static_cast<unsigned char>(c));
            if (c == 0)
                m_bytes.push_back(0xFF);
        }
    }
    m_bytes.push_back(0);
    m_bytes.push_back(0);
    finishKey(start, descending);
}

void TSortKeys::AddCollatedText(QByteArrayView utf8, TCollator &collator, bool descending)
{
    const size_t start = m_bytes.size();
    m_bytes.push_back(1);
    collator.AppendKey(utf8, m_bytes);
    finishKey(start, descending);
}

namespace {
using Item = TSortKeys::Item;

int byteAt(const unsigned char *bytes, const Item &item, size_t depth)
{
    const size_t at = item.start + depth;
    return at < item.end ? bytes[at] : -1;
}

void insertionSort(const unsigned char *bytes, Item *items, size_t count, size_t depth)
{
    auto less = [&](const Item &a, const Item &b) {
        const size_t la = a.end - a.start - depth, lb = b.end - b.start - depth;
        const int c = std::memcmp(bytes + a.start + depth, bytes + b.start + depth, std::min(la, lb));
        return c != 0 ? c < 0 : la < lb;
    };
    for (size_t i = 1; i < count; ++i) {
        const Item item = items[i];
        size_t j = i;
        for (; j > 0 && less(item, items[j - 1]); --j)
            items[j] = items[j - 1];
        items[j] = item;
    }
}

// How many bytes from depth on all keys share; at least one when they share the byte at depth.
size_t sharedPrefix(const unsigned char *bytes, const Item *items, size_t count, size_t depth)
{
    const unsigned char *first = bytes + items[0].start + depth;
    size_t shared = items[0].end - items[0].start - depth;
    for (size_t i = 1; i < count && shared > 1; ++i) {
        const size_t length = std::min<size_t>(shared, items[i].end - items[i].start - depth);
        shared = size_t(std::mismatch(first, first + length, bytes + items[i].start + depth).first - first);
    }
    return shared;
}

// Most significant byte first: a stable counting pass on the byte at depth, then each bucket
// on its own from the next byte. Keys that end at depth are all equal (prefix-free keys), so
// their bucket is done. Buckets wait on a list rather than the call stack, so a long shared
// prefix cannot run the stack out. scratch and byteOf (the byte each item was counted by, for
// the scatter) hold count entries.
void radixSort(const unsigned char *bytes, Item *items, Item *scratch, int16_t *byteOf, size_t count)
{
    struct Bucket {
        size_t first, count, depth;
    };
    std::vector<Bucket> pending{{0, count, 0}};
    while (!pending.empty()) {
        const Bucket b = pending.back();
        pending.pop_back();
        Item *const at = items + b.first;
        if (b.count < SmallBucket) {
            insertionSort(bytes, at, b.count, b.depth);
            continue;
        }
        // counts[0] holds the keys that have ended, counts[1 + v] those with byte v
        std::array<size_t, 257> counts{};
        int16_t *const seen = byteOf + b.first;
        for (size_t i = 0; i < b.count; ++i)
            ++counts[size_t(seen[i] = int16_t(byteAt(bytes, at[i], b.depth) + 1))];
        if (counts[0] == b.count)
            continue;
        if (std::find(counts.begin() + 1, counts.end(), b.count) != counts.end()) {
            // one byte value for all: skip the whole prefix they share in one pass (rows with
            // equal keys would otherwise take a pass per byte)
            pending.push_back({b.first, b.count, b.depth + sharedPrefix(bytes, at, b.count, b.depth)});
            continue;
        }
        std::array<size_t, 257> fill;
        size_t sum = 0;
        for (size_t v = 0; v < counts.size(); ++v) {
            fill[v] = sum;
            sum += counts[v];
        }
        Item *const out = scratch + b.first;
        for (size_t i = 0; i < b.count; ++i)
            out[fill[size_t(seen[i])]++] = at[i];
        std::copy(out, out + b.count, at);
        // fill[v] is now where bucket v ends
        for (size_t v = 1; v < counts.size(); ++v)
            if (counts[v] > 1)
                pending.push_back({b.first + fill[v] - counts[v], counts[v], b.depth + 1});
    }
}
} // namespace

void TSortKeys::EndRow()
{
    const auto end = uint32_t(m_bytes.size());
    m_items.push_back({m_rowStart, end, uint32_t(m_items.size())});
    m_rowStart = end;
}

QByteArrayView TSortKeys::LastKey() const
{
    const Item &last = m_items.back();
    return QByteArrayView(reinterpret_cast<const char *>(m_bytes.data()) + last.start, qsizetype(last.end - last.start));
}

const std::vector<uint32_t> &TSortKeys::StableOrder()
{
    const size_t rows = m_items.size();
    m_scratch.resize(rows);
    m_byteOf.resize(rows);
    radixSort(m_bytes.data(), m_items.data(), m_scratch.data(), m_byteOf.data(), rows);
    // the working tables go back at once: putting the rows in order needs room of its own
    std::vector<Item>().swap(m_scratch);
    std::vector<int16_t>().swap(m_byteOf);
    m_order.resize(rows);
    for (size_t i = 0; i < rows; ++i)
        m_order[i] = m_items[i].row;
    return m_order;
}

// ---- collation ---------------------------------------------------------------------------

TCollator::TCollator(const QString &locale)
{
    const QByteArray name = (locale.isEmpty() ? ProgramLocale() : locale).toUtf8();
    UErrorCode status = U_ZERO_ERROR;
    m_collator = ucol_open(name.constData(), &status);
    if (U_SUCCESS(status))
        ucol_setAttribute(m_collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    // ICU's Chinese rules put Hanzi before Latin letters; users know the order of Excel and the
    // Windows program, where digits and Latin come first and Hanzi follow in pinyin order
    const int32_t scripts[] = {USCRIPT_LATIN, USCRIPT_HAN};
    if (U_SUCCESS(status))
        ucol_setReorderCodes(m_collator, scripts, 2, &status);
    if (U_FAILURE(status)) {
        ucol_close(m_collator);
        throw Exception(QStringLiteral("无法建立语言 %1 的排序规则: %2").arg(QString::fromUtf8(name), QString::fromLatin1(u_errorName(status))));
    }
}

TCollator::~TCollator() { ucol_close(m_collator); }

void TCollator::AppendKey(QByteArrayView utf8, std::vector<unsigned char> &out)
{
    // UTF-16 is never longer in units than UTF-8 in bytes
    if (m_utf16.size() < size_t(utf8.size()) + 1)
        m_utf16.resize(size_t(utf8.size()) + 1);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // a broken byte sequence stands for U+FFFD rather than failing the whole sort
    u_strFromUTF8WithSub(m_utf16.data(), int32_t(m_utf16.size()), &length, utf8.data(), int32_t(utf8.size()), 0xFFFD,
                         nullptr, &status);
    if (U_FAILURE(status))
        length = 0;
    const size_t at = out.size();
    // a key is a few bytes per character; make room for a typical one and grow when told
    size_t room = size_t(length) * 4 + 16;
    for (;;) {
        out.resize(at + room);
        const int32_t needed = ucol_getSortKey(m_collator, m_utf16.data(), length, out.data() + at, int32_t(room));
        if (needed <= 0)
            throw Exception(QStringLiteral("无法为文字 \"%1\" 建立排序键.").arg(QString::fromUtf8(utf8)));
        if (size_t(needed) <= room) {
            out.resize(at + size_t(needed));
            return;
        }
        room = size_t(needed);
    }
}

QString TCollator::ProgramLocale() { return QStringLiteral("zh_CN"); }

TCollator &TCollator::Program()
{
    static TCollator collator;
    return collator;
}
