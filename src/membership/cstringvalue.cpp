/*
 * Wraps an owned narrow string as a reference-counted value. Its slot 3 copies the text out with a
 * terminating null and reports the needed size, so a caller can ask for the size first and then
 * fetch the text.
 */
#include "membership/cstringvalue.h"

#include <cstring>
#include <limits>

namespace DMS {

CStringValue *CStringValue::create(std::string text)
{
    return new CStringValue(std::move(text));
}

CStringValue::CStringValue(std::string text)
    : CBaseImpl(functionTable())
    , m_text(std::move(text))
{ }

const Dms::Slot *CStringValue::functionTable()
{
    static const Dms::Slot table[Dms::ValueSlotCount] = {
        Dms::slot(&queryInterface), Dms::slot(&addRef), Dms::slot(&release), Dms::slot(&getString), Dms::slot(&destroy),
    };
    return table;
}

Dms::Result CStringValue::getString(Dms::Object *self, char *buffer, uint32_t *size)
{
    if (!size)
        return Dms::ErrorResult;
    const std::string &text = static_cast<CStringValue *>(self)->m_text;
    // A text whose size does not fit the 32-bit count cannot be handed over.
    if (text.size() >= std::numeric_limits<uint32_t>::max()) {
        *size = std::numeric_limits<uint32_t>::max();
        return Dms::BufferTooSmall;
    }
    // The needed size counts the terminator: "abc" needs 4.
    const uint32_t needed = uint32_t(text.size()) + 1;
    const uint32_t capacity = *size;
    *size = needed;
    // The size is reported before this check, so a call with a null buffer or a short buffer
    // learns the size without anything being written.
    if (!buffer || capacity < needed)
        return Dms::BufferTooSmall;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return Dms::Ok;
}

void CStringValue::destroy(Dms::Object *self)
{
    delete static_cast<CStringValue *>(self);
}

} // namespace DMS
