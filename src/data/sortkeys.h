#pragma once
#include <QByteArrayView>
#include <cstdint>
#include <vector>

// The sort key of every row written as one byte string whose plain byte order is the wanted
// order (nulls first, numbers by value, texts by their bytes, any key may run descending).
// One stable radix sort over these strings then orders any mix of columns in time that grows
// with the bytes that tell rows apart, not with n log n comparisons. Its buffers are kept for
// the next sort (users click one header after another), so a large sort does not ask the
// system for fresh memory every time.
class TSortKeys {
public:
    // Forgets the keys of the last sort; rows is a hint for the room to make.
    void Clear(int rows);

    // The keys of one row, in key order, then EndRow.
    void AddNull(bool descending);
    void AddNumber(double value, bool descending);
    void AddText(QByteArrayView bytes, bool descending);
    void EndRow();

    // Row numbers in key order; rows with equal keys keep their order. Valid until the next Clear.
    const std::vector<uint32_t> &StableOrder();

    // A row being sorted carries where its key lies, so that a pass reads the items one after
    // another and only the key bytes themselves are scattered.
    struct Item {
        uint32_t start, end, row;
    };

private:
    void finishKey(size_t start, bool descending);

    std::vector<unsigned char> m_bytes;
    std::vector<uint32_t> m_starts{0}; // row i's key is m_bytes[m_starts[i], m_starts[i + 1])
    std::vector<Item> m_items, m_scratch;
    std::vector<int16_t> m_byteOf;
    std::vector<uint32_t> m_order;
};
