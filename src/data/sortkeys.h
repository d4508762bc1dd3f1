#pragma once
#include <QByteArrayView>
#include <cstdint>
#include <vector>

// The sort key of every row written as one byte string whose plain byte order is the wanted
// order (nulls first, numbers by value, texts by their bytes, any key may run descending).
// One stable radix sort over these strings then orders any mix of columns in time that grows
// with the bytes that tell rows apart, not with n log n comparisons.
class TSortKeys {
public:
    explicit TSortKeys(int rows);

    // The keys of one row, in key order, then EndRow.
    void AddNull(bool descending);
    void AddNumber(double value, bool descending);
    void AddText(QByteArrayView bytes, bool descending);
    void EndRow();

    // Row numbers in key order; rows with equal keys keep their order.
    std::vector<uint32_t> StableOrder() const;

private:
    void finishKey(size_t start, bool descending);
    void sortRange(uint32_t *items, uint32_t *scratch, size_t count, size_t depth) const;
    void insertionSort(uint32_t *items, size_t count, size_t depth) const;
    int byteAt(uint32_t item, size_t depth) const;

    std::vector<unsigned char> m_bytes;
    std::vector<uint32_t> m_starts; // row i's key is m_bytes[m_starts[i], m_starts[i + 1])
};
