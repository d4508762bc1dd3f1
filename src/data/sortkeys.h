#pragma once
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <vector>

struct UCollator;
class TCollator;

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
    // UTF-8 text in the collator's order.
    void AddCollatedText(QByteArrayView utf8, TCollator &collator, bool descending);
    void EndRow();
    // The key of the row ended last, as bytes whose plain order (memcmp, a shorter key before
    // the longer one it begins) is the rows' order.
    QByteArrayView LastKey() const;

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
    // one item per row, in row order until sorted; the next row's key begins at m_rowStart
    std::vector<Item> m_items, m_scratch;
    uint32_t m_rowStart = 0;
    std::vector<int16_t> m_byteOf;
    std::vector<uint32_t> m_order;
};

// The order of texts in a language, as ICU's collation keys: byte strings whose plain byte
// order is the language's order, so the radix sort above orders them like any other key.
// Case counts only between texts that are otherwise equal ("a01" before "Z10"), digits compare
// by their numeric value ("2" before "10"), digits and Latin letters come before Chinese, and
// Chinese Hanzi follow their pinyin.
class TCollator {
public:
    // locale is an ICU locale name ("zh_CN", "en_US"); empty: the one of Program().
    explicit TCollator(const QString &locale = QString());
    ~TCollator();
    TCollator(const TCollator &) = delete;
    TCollator &operator=(const TCollator &) = delete;

    // Appends the key of a UTF-8 text: no zero byte inside, one zero byte at its end, so no
    // key begins another.
    void AppendKey(QByteArrayView utf8, std::vector<unsigned char> &out);

    // Chinese (China), the language of the program, whatever the desktop's language: the
    // program's order is its own on every workstation.
    static QString ProgramLocale();
    // The collator every sort of the program uses.
    static TCollator &Program();

private:
    UCollator *m_collator = nullptr;
    std::vector<char16_t> m_utf16;
};
