#include "sortkeys.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
// Below this many rows a bucket is finished by insertion sort.
constexpr size_t SmallBucket = 32;
} // namespace

TSortKeys::TSortKeys(int rows)
{
    m_starts.reserve(size_t(rows) + 1);
    m_bytes.reserve(size_t(rows) * 24);
    m_starts.push_back(0);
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

void TSortKeys::EndRow() { m_starts.push_back(uint32_t(m_bytes.size())); }

int TSortKeys::byteAt(uint32_t item, size_t depth) const
{
    const size_t at = m_starts[item] + depth;
    return at < m_starts[item + 1] ? m_bytes[at] : -1;
}

void TSortKeys::insertionSort(uint32_t *items, size_t count, size_t depth) const
{
    auto less = [&](uint32_t a, uint32_t b) {
        const size_t la = m_starts[a + 1] - m_starts[a] - depth, lb = m_starts[b + 1] - m_starts[b] - depth;
        const int c = std::memcmp(&m_bytes[m_starts[a] + depth], &m_bytes[m_starts[b] + depth], std::min(la, lb));
        return c != 0 ? c < 0 : la < lb;
    };
    for (size_t i = 1; i < count; ++i) {
        const uint32_t item = items[i];
        size_t j = i;
        for (; j > 0 && less(item, items[j - 1]); --j)
            items[j] = items[j - 1];
        items[j] = item;
    }
}

// Most significant byte first: a stable counting pass on the byte at depth, then each bucket
// on its own from the next byte. Keys that end at depth are all equal (prefix-free keys), so
// their bucket is done. Buckets wait on a list rather than the call stack, so a long shared
// prefix cannot run the stack out.
void TSortKeys::sortRange(uint32_t *items, uint32_t *scratch, size_t count, size_t depth) const
{
    struct Bucket {
        size_t first, count, depth;
    };
    std::vector<Bucket> pending{{0, count, depth}};
    while (!pending.empty()) {
        Bucket b = pending.back();
        pending.pop_back();
        uint32_t *const at = items + b.first;
        if (b.count < SmallBucket) {
            insertionSort(at, b.count, b.depth);
            continue;
        }
        // counts[0] holds the keys that have ended, counts[1 + v] those with byte v
        std::array<size_t, 257> counts{};
        for (size_t i = 0; i < b.count; ++i)
            ++counts[size_t(byteAt(at[i], b.depth) + 1)];
        if (counts[0] == b.count)
            continue;
        if (std::find(counts.begin() + 1, counts.end(), b.count) != counts.end()) {
            pending.push_back({b.first, b.count, b.depth + 1}); // one byte value for all
            continue;
        }
        std::array<size_t, 257> fill;
        size_t sum = 0;
        for (size_t v = 0; v < counts.size(); ++v) {
            fill[v] = sum;
            sum += counts[v];
        }
        uint32_t *const out = scratch + b.first;
        for (size_t i = 0; i < b.count; ++i)
            out[fill[size_t(byteAt(at[i], b.depth) + 1)]++] = at[i];
        std::copy(out, out + b.count, at);
        // fill[v] is now where bucket v ends
        for (size_t v = 1; v < counts.size(); ++v)
            if (counts[v] > 1)
                pending.push_back({b.first + fill[v] - counts[v], counts[v], b.depth + 1});
    }
}

std::vector<uint32_t> TSortKeys::StableOrder() const
{
    const size_t rows = m_starts.size() - 1;
    std::vector<uint32_t> order(rows), scratch(rows);
    for (size_t i = 0; i < rows; ++i)
        order[i] = uint32_t(i);
    sortRange(order.data(), scratch.data(), rows, 0);
    return order;
}
