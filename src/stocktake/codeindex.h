#pragma once
#include <QString>
#include <vector>

// Positions of texts (the codes of a stock-take's equipment) by the text, equal texts chained in
// their order. A table of 100,000 codes is far larger than the processor's caches, and looking
// one up waits for memory three times (the table, the text's record, its characters): the
// codes of a terminal's file are therefore looked up in steps over all of them, each step
// fetching ahead what the next one reads, so that the waits overlap.
class TCodeIndex {
public:
    // Empty texts are left out.
    explicit TCodeIndex(const std::vector<QString> &texts = {});

    // The first position holding the text; -1 for none.
    int First(const QString &text) const;
    // The first position holding each text, in their order.
    std::vector<int> First(const std::vector<QString> &texts) const;
    // The next position holding the same text; -1 for none.
    int Next(int position) const { return m_next[size_t(position)]; }

private:
    struct TSlot {
        size_t Hash = 0;
        int First = -1; // -1: an empty slot
    };
    size_t hashOf(const QString &text) const;
    // From the slot at, the first slot that is empty or holds the text.
    size_t probe(size_t at, size_t hash, const QString &text) const;

    std::vector<TSlot> m_slots; // twice the texts or more, a power of two
    size_t m_mask = 0;
    std::vector<QString> m_texts;
    std::vector<int> m_next;
};
