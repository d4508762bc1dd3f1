#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <memory>
#include <vector>

// Compact storage of fetched rows: each row is one block of bytes holding the end offset of
// every cell (the top bit marks a null) followed by the cells' raw text (UTF-8, numbers in
// decimal, dates as "yyyy-mm-dd[ hh:mm:ss]"). Values are only converted when someone reads
// them, so a large result is ready as soon as its bytes are in.
//
// A row starts with a 16-bit word saying how wide its offsets are: rows whose text fits in
// 32 KB (nearly all) keep 16-bit offsets, the others 32-bit ones after two bytes of padding.
// A ledger row has about fifty cells and a hundred-odd bytes of text, so the offsets would
// otherwise take more room than the text.
class TRowStore {
public:
    explicit TRowStore(int columns = 0) : m_columns(columns) {}
    void reset(int columns);
    int columns() const { return m_columns; }
    int rows() const { return int(m_rows.size()); }

    // Appends a row from cells given in column order by the fetch loop (fast path).
    void beginRow();
    void appendCell(const char *data, size_t size, bool isNull);
    void endRow();

    // A row written from (null flag, bytes) pairs in column order.
    const char *storeRow(const std::vector<std::pair<bool, QByteArray>> &cells);
    void insertRow(int at, const char *row) { m_rows.insert(m_rows.begin() + at, row); }
    void replaceRow(int at, const char *row) { m_rows[size_t(at)] = row; }
    void removeRow(int at) { m_rows.erase(m_rows.begin() + at); }
    // Removes the rows at the given numbers (ascending, each once) in one pass.
    void removeRows(const std::vector<int> &rows);
    // Puts the rows in the given order: row i becomes the row that was at order[i].
    void reorder(const std::vector<uint32_t> &order);
    const char *row(int at) const { return m_rows[size_t(at)]; }

    bool isNull(int row, int column) const;
    QByteArrayView cell(int row, int column) const { return cellOf(m_rows[size_t(row)], column); }
    QByteArrayView cellOf(const char *row, int column) const;
    static bool nullOf(const char *row, int column);

    size_t bytesUsed() const { return m_used; }

private:
    char *allocate(size_t bytes);
    // The pending row written into the store.
    const char *packRow();

    int m_columns = 0;
    std::vector<const char *> m_rows;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockFree = 0;
    char *m_blockPos = nullptr;
    size_t m_used = 0;
    // row being appended by the fetch loop
    std::vector<uint32_t> m_pendingEnds;
    std::vector<char> m_pendingData;
};
