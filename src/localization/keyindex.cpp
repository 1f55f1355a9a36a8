/*
 * Fills and grows the open-addressing table: insert probes linearly from the hash's low bits to
 * the first empty slot, and grow doubles the table, starting at 64 slots, and re-inserts every
 * used slot.
 */
#include "localization/keyindex.h"

#include <QHashFunctions>

namespace tekvane_private {

uint32_t KeyIndex::hashOf(QByteArrayView key)
{
    const size_t hash = qHash(key);
    return uint32_t(hash ^ (hash >> 32));
}

void KeyIndex::insert(uint32_t hash, uint32_t index)
{
    // Growing before the table would pass half full leaves an empty slot for every probe to stop
    // at; the first insert sees size 0 and grows to 64.
    if ((m_used + 1) * 2 > m_slots.size())
        grow();
    const size_t mask = m_slots.size() - 1;
    size_t slot = hash & mask;
    while (m_slots[slot].index != Empty)
        slot = (slot + 1) & mask;
    m_slots[slot] = {hash, index};
    ++m_used;
}

void KeyIndex::clear()
{
    m_slots.clear();
    m_used = 0;
}

void KeyIndex::grow()
{
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot());
    m_used = 0;
    for (const Slot &slot : old) {
        if (slot.index != Empty)
            insert(slot.hash, slot.index);
    }
}

} // namespace tekvane_private
