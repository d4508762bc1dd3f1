/*
 * Builds a hash table with linear probing over the texts. Each slot holds a hash and the first
 * position of its text, and m_next chains the later positions that hold the same text. Single
 * lookups probe straight away. The batch First works in passes over all the texts, fetching ahead
 * the slot, then the QString record, then its characters, before probe makes the final full
 * comparison.
 */
#include "codeindex.h"

#include <QHashFunctions>

TCodeIndex::TCodeIndex(const std::vector<QString> &texts) : m_texts(texts), m_next(texts.size(), -1)
{
    // Smallest power of two that is at least 16 and at least twice the count. For 20 texts: 16 →
    // 32 → 64, since 32 < 40. At most half the slots are used, so probe always meets an empty slot
    // and stops, and the mask works as a modulo.
    size_t size = 16;
    while (size < 2 * texts.size())
        size *= 2;
    m_slots.resize(size);
    m_mask = size - 1;
    // from the last, so that each chain comes out in the order of the positions
    for (int i = int(m_texts.size()) - 1; i >= 0; --i) {
        const QString &text = m_texts[size_t(i)];
        if (text.isEmpty())
            continue;
        const size_t hash = hashOf(text);
        TSlot &slot = m_slots[probe(hash & m_mask, hash, text)];
        // Prepends to the chain, so the smaller position visited later in this loop becomes First
        // and points at the one stored before it.
        m_next[size_t(i)] = slot.First;
        slot.Hash = hash;
        slot.First = i;
    }
}

size_t TCodeIndex::hashOf(const QString &text) const { return qHash(text, QHashSeed::globalSeed()); }

size_t TCodeIndex::probe(size_t at, size_t hash, const QString &text) const
{
    for (;; at = (at + 1) & m_mask) {
        const TSlot &slot = m_slots[at];
        if (slot.First < 0 || (slot.Hash == hash && m_texts[size_t(slot.First)] == text))
            return at;
    }
}

int TCodeIndex::First(const QString &text) const
{
    const size_t hash = hashOf(text);
    return m_slots[probe(hash & m_mask, hash, text)].First;
}

std::vector<int> TCodeIndex::First(const std::vector<QString> &texts) const
{
    const size_t count = texts.size();
    std::vector<size_t> hashes(count);
    std::vector<size_t> at(count);
    for (size_t i = 0; i < count; ++i) {
        hashes[i] = hashOf(texts[i]);
        at[i] = hashes[i] & m_mask;
        __builtin_prefetch(&m_slots[at[i]]);
    }
    // the first slot that is empty or has the text's hash; the record of its text fetched ahead
    for (size_t i = 0; i < count; ++i) {
        // Only hashes are compared here, so no text is touched yet. Probe below makes the full
        // comparison and steps past a slot whose hash collides.
        while (m_slots[at[i]].First >= 0 && m_slots[at[i]].Hash != hashes[i])
            at[i] = (at[i] + 1) & m_mask;
        if (m_slots[at[i]].First >= 0)
            __builtin_prefetch(&m_texts[size_t(m_slots[at[i]].First)]);
    }
    // then its characters
    for (size_t i = 0; i < count; ++i)
        if (m_slots[at[i]].First >= 0)
            __builtin_prefetch(m_texts[size_t(m_slots[at[i]].First)].constData());
    std::vector<int> first(count);
    for (size_t i = 0; i < count; ++i)
        first[i] = m_slots[probe(at[i], hashes[i], texts[i])].First;
    return first;
}
