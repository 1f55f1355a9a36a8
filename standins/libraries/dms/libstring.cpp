/*
 * Provides string values handed to a caller, which reads them through the value slot with a
 * size-query protocol. readStringValue reads such a value from the other side. Each object starts
 * with one reference and is deleted either when the release slot reaches zero or through the
 * destroy slot. Its destructor logs the close note when there is one.
 */
#include "libstring.h"

#include "contentsource.h"

#include <cstring>

LibString *LibString::create(const QByteArray &utf8, const QString &closeNote)
{
    return new LibString(utf8, closeNote);
}

const Dms::Slot *LibString::functionTable()
{
    static const auto table = [] {
        auto built = SlotTable<Dms::ValueSlotCount>::withBase<LibString>();
        built.slots[Dms::GetValueSlot] = Dms::slot(&getString);
        built.slots[Dms::DestroySlot] = Dms::slot(&destroy);
        return built;
    }();
    return table.slots;
}

LibString::LibString(const QByteArray &utf8, const QString &closeNote)
    : RefCounted(functionTable())
    , m_text(utf8)
    , m_closeNote(closeNote)
{ }

LibString::~LibString()
{
    if (!m_closeNote.isEmpty())
        ContentSource::log(m_closeNote);
}

// *size always comes back as the text length plus one for the terminator. With no buffer or too
// little capacity the call reports BufferTooSmall. For example, "abc" needs 4, so a capacity of 3
// gets BufferTooSmall with size set to 4.
Dms::Result LibString::getString(Dms::Object *self, char *buffer, uint32_t *size)
{
    if (!size)
        return Dms::ErrorResult;
    const QByteArray &text = static_cast<LibString *>(self)->m_text;
    const uint32_t needed = uint32_t(text.size()) + 1;
    const uint32_t capacity = *size;
    *size = needed;
    if (!buffer || capacity < needed)
        return Dms::BufferTooSmall;
    std::memcpy(buffer, text.constData(), size_t(text.size()));
    buffer[text.size()] = '\0';
    return Dms::Ok;
}

void LibString::destroy(Dms::Object *self)
{
    delete static_cast<LibString *>(self);
}

// Asks for the size first, then up to three times allocates one zeroed byte more than the reported
// size and reads. If the value asks for more, it retries with the size the value just reported. A
// size of zero or above 1 MiB ends the loop. The spare byte and the strnlen bound keep the read
// inside the allocation.
bool readStringValue(Dms::Object *value, QByteArray *utf8)
{
    constexpr uint32_t largest = 1u << 20;
    if (!value)
        return false;
    uint32_t size = 0;
    Dms::Result result = Dms::call<Dms::GetStringFn>(value, Dms::GetValueSlot, nullptr, &size);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if ((result != Dms::Ok && result != Dms::BufferTooSmall) || size == 0 || size > largest)
            return false;
        QByteArray buffer(qsizetype(size) + 1, '\0');
        uint32_t capacity = size;
        result = Dms::call<Dms::GetStringFn>(value, Dms::GetValueSlot, buffer.data(), &capacity);
        if (result == Dms::Ok) {
            *utf8 = QByteArray(buffer.constData(), qsizetype(strnlen(buffer.constData(), size)));
            return true;
        }
        size = capacity;
    }
    return false;
}
