#include "rowstore.h"

#include <cstring>

namespace {
constexpr uint32_t NullBit = 0x80000000u;
constexpr size_t BlockSize = 1u << 20;
} // namespace

void TRowStore::reset(int columns)
{
    m_columns = columns;
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_reorderScratch = {};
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
        m_blocks.push_back(std::make_unique<char[]>(size));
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

void TRowStore::endRow()
{
    const size_t head = m_pendingEnds.size() * sizeof(uint32_t);
    char *row = allocate(head + m_pendingData.size());
    std::memcpy(row, m_pendingEnds.data(), head);
    if (!m_pendingData.empty())
        std::memcpy(row + head, m_pendingData.data(), m_pendingData.size());
    m_rows.push_back(row);
}

const char *TRowStore::storeRow(const std::vector<std::pair<bool, QByteArray>> &cells)
{
    beginRow();
    for (const auto &c : cells)
        appendCell(c.second.constData(), size_t(c.second.size()), c.first);
    const size_t head = m_pendingEnds.size() * sizeof(uint32_t);
    char *row = allocate(head + m_pendingData.size());
    std::memcpy(row, m_pendingEnds.data(), head);
    if (!m_pendingData.empty())
        std::memcpy(row + head, m_pendingData.data(), m_pendingData.size());
    return row;
}

bool TRowStore::nullOf(const char *row, int column)
{
    uint32_t end;
    std::memcpy(&end, row + size_t(column) * sizeof(uint32_t), sizeof end);
    return end & NullBit;
}

bool TRowStore::isNull(int row, int column) const { return nullOf(m_rows[size_t(row)], column); }

QByteArrayView TRowStore::cellOf(const char *row, int column) const
{
    const auto *ends = reinterpret_cast<const uint32_t *>(row);
    const uint32_t begin = column == 0 ? 0 : (ends[column - 1] & ~NullBit);
    const uint32_t end = ends[column] & ~NullBit;
    const char *data = row + size_t(m_columns) * sizeof(uint32_t);
    return QByteArrayView(data + begin, qsizetype(end - begin));
}

void TRowStore::reorder(const std::vector<uint32_t> &order)
{
    m_reorderScratch.assign(m_rows.begin(), m_rows.end());
    for (size_t i = 0; i < order.size(); ++i)
        m_rows[i] = m_reorderScratch[order[i]];
}
