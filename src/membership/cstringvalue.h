#pragma once

#include "membership/cbaseimpl.h"

#include <string>

namespace DMS {

// A string value the launcher hands to the library: narrow text it owns.
class CStringValue final : public CBaseImpl<StringValue, Dms::StringTag>
{
public:
    // A new value with one reference, which the creator releases.
    static CStringValue *create(std::string text);

    const std::string &text() const { return m_text; }

    // Slots 3 and 4.
    static Dms::Result getString(Dms::Object *self, char *buffer, uint32_t *size);
    static void destroy(Dms::Object *self);

private:
    explicit CStringValue(std::string text);
    ~CStringValue() = default;
    static const Dms::Slot *functionTable();

    std::string m_text;
};

} // namespace DMS
