#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <optional>
#include <vector>

namespace tekvane_private {

// The lookup index of a FastArray: an open-addressing hash table from a
// key's full hash to the global indices of the entries with that key. It
// holds hashes and indices only; the caller compares the keys, so the index
// never copies one and a lookup allocates nothing. Entries are never taken
// out: the caller skips the removed ones.
class KeyIndex
{
public:
    static uint32_t hashOf(QByteArrayView key);

    void insert(uint32_t hash, uint32_t index);
    void clear();

    // The first index with that hash for which accept() holds.
    template<typename Accept> std::optional<uint32_t> find(uint32_t hash, Accept accept) const
    {
        if (m_slots.empty())
            return std::nullopt;
        const size_t mask = m_slots.size() - 1;
        for (size_t slot = hash & mask; m_slots[slot].index != Empty; slot = (slot + 1) & mask) {
            if (m_slots[slot].hash == hash && accept(m_slots[slot].index))
                return m_slots[slot].index;
        }
        return std::nullopt;
    }

private:
    static constexpr uint32_t Empty = UINT32_MAX;
    // Eight bytes, so that a lookup touches as little memory as it can.
    struct Slot
    {
        uint32_t hash = 0;
        uint32_t index = Empty;
    };

    void grow();

    std::vector<Slot> m_slots; // a power of two, at most half full
    size_t m_used = 0;
};

} // namespace tekvane_private
