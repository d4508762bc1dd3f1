#pragma once
#include "rowstore.h"

#include <QByteArrayView>
#include <cstdint>
#include <vector>

// The rows of a store by the value of one of its columns (an identity, or the owner's Id of a
// list of moves), so that following a few changed rows does not read every cached row. The
// index holds row numbers with the hash of their cell; a lookup compares the cells themselves,
// so it needs the store it was built on. Rows whose cell is null are not held. Several rows
// may share a value.
//
// The store's owner keeps the index right: it tells of every row appended, inserted, replaced
// or removed, and of a new order. Inserting or removing a row before the end renumbers the
// rows after it, which is one pass over the index as it is one move of the store's row table.
class TRowIndex {
public:
    TRowIndex(const TRowStore &store, int column);

    int Column() const { return m_column; }
    // The rows whose cell equals value, in no particular order.
    std::vector<int> Rows(QByteArrayView value) const;

    // Rows first.. up to the store's end were appended.
    void Appended(int first);
    // A row was put in at `at`; the rows from there on moved up by one.
    void Inserted(int at);
    // Before the row at `at` is removed or its cell replaced: forgets it.
    void Forget(int at);
    // After the row at `at` lost its entry (Forget) and was removed: the rows after it move down.
    void Removed(int at);
    // After the row at `at` lost its entry (Forget) and was replaced: holds it again.
    void Replaced(int at) { add(at); }
    // The rows were put in a new order: row i is the row that was at order[i].
    void Reordered(const std::vector<uint32_t> &order);

private:
    struct Slot {
        uint32_t hash;
        int32_t row; // Empty when free
    };
    static constexpr int32_t Empty = -1;

    void add(int row);
    void grow();
    uint32_t hashOf(QByteArrayView value) const;
    size_t mask() const { return m_slots.size() - 1; }

    const TRowStore &m_store;
    int m_column;
    std::vector<Slot> m_slots;
    size_t m_count = 0;
};
