/*
 * An open-addressing hash table with linear probing, mapping the hash of one column's cell to row
 * numbers in a TRowStore. The slot count is a power of two, so mask() picks a slot's home. A
 * lookup confirms each hash match by comparing the cells. Deleting shifts later entries back
 * instead of leaving markers. The Inserted, Removed and Reordered notices rewrite the stored row
 * numbers so they follow the store.
 */
#include "rowindex.h"

#include <QHashFunctions>

namespace {
constexpr size_t FirstSlots = 16;
} // namespace

TRowIndex::TRowIndex(const TRowStore &store, int column) : m_store(store), m_column(column)
{
    // Indexes every row the store already holds.
    Appended(0);
}

uint32_t TRowIndex::hashOf(QByteArrayView value) const { return uint32_t(qHash(value, 0)); }

std::vector<int> TRowIndex::Rows(QByteArrayView value) const
{
    std::vector<int> rows;
    if (m_slots.empty())
        return rows;
    const uint32_t hash = hashOf(value);
    // A probe stops at the first free slot. A matching hash is confirmed against the cell, so two
    // values with the same hash are not confused.
    for (size_t i = hash & mask(); m_slots[i].row != Empty; i = (i + 1) & mask())
        if (m_slots[i].hash == hash && !m_store.isNull(m_slots[i].row, m_column) && m_store.cell(m_slots[i].row, m_column) == value)
            rows.push_back(m_slots[i].row);
    return rows;
}

void TRowIndex::grow()
{
    // at most half full, so that a probe ends soon
    if ((m_count + 1) * 2 <= m_slots.size())
        return;
    std::vector<Slot> old = std::move(m_slots);
    // Sizes stay powers of two from 16 up, so mask() is all ones. Entries are placed again from
    // their stored hash without reading cells.
    m_slots.assign(std::max(FirstSlots, old.size() * 2), Slot{0, Empty});
    for (const Slot &slot : old)
        if (slot.row != Empty) {
            size_t i = slot.hash & mask();
            while (m_slots[i].row != Empty)
                i = (i + 1) & mask();
            m_slots[i] = slot;
        }
}

void TRowIndex::add(int row)
{
    // Null cells are never held, which is why Forget skips them too.
    if (m_store.isNull(row, m_column))
        return;
    grow();
    const uint32_t hash = hashOf(m_store.cell(row, m_column));
    size_t i = hash & mask();
    while (m_slots[i].row != Empty)
        i = (i + 1) & mask();
    m_slots[i] = {hash, row};
    ++m_count;
}

void TRowIndex::Appended(int first)
{
    for (int row = first; row < m_store.rows(); ++row)
        add(row);
}

void TRowIndex::Inserted(int at)
{
    // Rows from `at` on are shifted first, so the new row at `at` is not confused with the old
    // one. Free slots (-1) are never at or above `at`.
    for (Slot &slot : m_slots)
        if (slot.row >= at)
            ++slot.row;
    add(at);
}

void TRowIndex::Forget(int at)
{
    if (m_slots.empty() || m_store.isNull(at, m_column))
        return;
    // The slot is found by hashing the current cell, so Forget must come before the cell is
    // replaced or removed.
    size_t i = hashOf(m_store.cell(at, m_column)) & mask();
    while (m_slots[i].row != at) {
        if (m_slots[i].row == Empty)
            return;
        i = (i + 1) & mask();
    }
    // the slots after it that probed past it move back, so no probe stops early at the gap
    for (size_t j = (i + 1) & mask(); m_slots[j].row != Empty; j = (j + 1) & mask()) {
        const size_t home = m_slots[j].hash & mask();
        // The entry at j stays when its home lies cyclically in (i, j], since its probe reaches j
        // without crossing the gap. With 16 slots and i=3, j=5: home 4 stays, home 2 moves to 3.
        // Wrapped, with i=14, j=1: homes 15, 0 and 1 stay.
        const bool staysPut = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (staysPut)
            continue;
        m_slots[i] = m_slots[j];
        i = j;
    }
    m_slots[i].row = Empty;
    --m_count;
}

void TRowIndex::Removed(int at)
{
    // Free slots (-1) are never above `at`, so they stay free.
    for (Slot &slot : m_slots)
        if (slot.row > at)
            --slot.row;
}

void TRowIndex::Reordered(const std::vector<uint32_t> &order)
{
    std::vector<int32_t> now(order.size());
    // This inverts the order. For order {2,0,1}, old row 2 becomes row 0, old 0 becomes 1 and old
    // 1 becomes 2.
    for (size_t i = 0; i < order.size(); ++i)
        now[order[i]] = int32_t(i);
    for (Slot &slot : m_slots)
        if (slot.row != Empty)
            slot.row = now[size_t(slot.row)];
}
