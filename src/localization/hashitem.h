#pragma once

#include <cstdint>

namespace tekvane_private {

// An item that can sit in a hash bucket chain.
class HashItem
{
public:
    virtual ~HashItem() = default;
    virtual uint32_t hash(uint32_t modulus) const = 0;
    virtual bool equals(const HashItem &other) const = 0;

protected:
    HashItem() = default;
    HashItem(const HashItem &) = default;
    HashItem &operator=(const HashItem &) = default;
};

} // namespace tekvane_private
