#include "rowstore.h"

#include <cstring>

namespace {
constexpr uint32_t NullBit = 0x80000000u;
constexpr uint16_t NarrowNullBit = 0x8000u;
constexpr size_t BlockSize = 1u << 20;

// The head word of a row, and where its offsets begin.
constexpr uint16_t Narrow = 0, Wide = 1;
constexpr size_t NarrowEnds = sizeof(uint16_t), WideEnds = sizeof(uint32_t);

bool wide(const char *row)
{
    uint16_t head;
    std::memcpy(&head, row, sizeof head);
    return head == Wide;
}

// The end offset of a cell with its null bit moved to NullBit.
uint32_t endOf(const char *row, int column)
{
    if (wide(row)) {
        uint32_t end;
        std::memcpy(&end, row + WideEnds + size_t(column) * sizeof end, sizeof end);
        return end;
    }
    uint16_t end;
    std::memcpy(&end, row + NarrowEnds + size_t(column) * sizeof end, sizeof end);
    return (end & NarrowNullBit) ? (uint32_t(end & ~NarrowNullBit) | NullBit) : end;
}
} // namespace

void TRowStore::reset(int columns)
{
    m_columns = columns;
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_blocks.clear();
    m_blockFree = 0;
    m_blockPos = nullptr;
    m_used = 0;
}

char *TRowStore::allocate(size_t bytes)
{
    bytes = (bytes + 3) & ~size_t(3); // keep the offset table aligned
    if (bytes > m_blockFree) {
        const size_t size = bytes > BlockSize ? bytes : BlockSize;
        // every byte handed out is written before it is read
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_blockPos = m_blocks.back().get();
        m_blockFree = size;
    }
    char *at = m_blockPos;
    m_blockPos += bytes;
    m_blockFree -= bytes;
    m_used += bytes;
    return at;
}

void TRowStore::beginRow()
{
    m_pendingEnds.clear();
    m_pendingData.clear();
}

void TRowStore::appendCell(const char *data, size_t size, bool isNull)
{
    if (!isNull && size)
        m_pendingData.insert(m_pendingData.end(), data, data + size);
    const auto end = uint32_t(m_pendingData.size());
    m_pendingEnds.push_back(isNull ? (end | NullBit) : end);
}

const char *TRowStore::packRow()
{
    const size_t columns = m_pendingEnds.size();
    const bool narrow = m_pendingData.size() < NarrowNullBit;
    const size_t head = narrow ? NarrowEnds + columns * sizeof(uint16_t) : WideEnds + columns * sizeof(uint32_t);
    char *row = allocate(head + m_pendingData.size());
    const uint16_t kind = narrow ? Narrow : Wide;
    std::memcpy(row, &kind, sizeof kind);
    if (narrow) {
        auto *ends = reinterpret_cast<uint16_t *>(row + NarrowEnds);
        for (size_t c = 0; c < columns; ++c) {
            const uint32_t end = m_pendingEnds[c];
            ends[c] = uint16_t((end & NullBit) ? ((end & ~NullBit) | NarrowNullBit) : end);
        }
    } else {
        std::memcpy(row + WideEnds, m_pendingEnds.data(), columns * sizeof(uint32_t));
    }
    if (!m_pendingData.empty())
        std::memcpy(row + head, m_pendingData.data(), m_pendingData.size());
    return row;
}

void TRowStore::endRow() { m_rows.push_back(packRow()); }

const char *TRowStore::storeRow(const std::vector<std::pair<bool, QByteArray>> &cells)
{
    beginRow();
    for (const auto &c : cells)
        appendCell(c.second.constData(), size_t(c.second.size()), c.first);
    return packRow();
}

bool TRowStore::nullOf(const char *row, int column) { return endOf(row, column) & NullBit; }

bool TRowStore::isNull(int row, int column) const { return nullOf(m_rows[size_t(row)], column); }

QByteArrayView TRowStore::cellOf(const char *row, int column) const
{
    const uint32_t begin = column == 0 ? 0 : (endOf(row, column - 1) & ~NullBit);
    const uint32_t end = endOf(row, column) & ~NullBit;
    const char *data = row + (wide(row) ? WideEnds + size_t(m_columns) * sizeof(uint32_t)
                                        : NarrowEnds + size_t(m_columns) * sizeof(uint16_t));
    return QByteArrayView(data + begin, qsizetype(end - begin));
}

void TRowStore::removeRows(const std::vector<int> &rows)
{
    size_t to = 0;
    auto next = rows.begin();
    for (size_t from = 0; from < m_rows.size(); ++from) {
        if (next != rows.end() && size_t(*next) == from) {
            ++next;
            continue;
        }
        m_rows[to++] = m_rows[from];
    }
    m_rows.resize(to);
}

void TRowStore::reorder(const std::vector<uint32_t> &order)
{
    // Gathered into a new table: its loads do not depend on one another, so the processor
    // overlaps their cache misses. Following the permutation's cycles in place makes each load
    // wait for the one before, which at a million rows cost more than the sort itself. The
    // new table is exactly as long as the rows; the sort has given back its working tables.
    std::vector<const char *> sorted(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        sorted[i] = m_rows[order[i]];
    m_rows.swap(sorted);
}
