#include "membership/dmsstringreader.h"

#include <cstring>
#include <vector>

namespace DMS {

bool ReadStringValue(Dms::Object *value, std::string *text)
{
    if (!value || !text)
        return false;
    uint32_t size = 0;
    Dms::Result result = Dms::call<Dms::GetStringFn>(value, Dms::GetValueSlot, nullptr, &size);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (result != Dms::Ok && result != Dms::BufferTooSmall)
            return false;
        if (size == 0 || size > MaxStringValueBytes)
            return false;
        // One byte more than offered, always zero: the text ends inside the
        // allocation even when the value writes none.
        std::vector<char> buffer(size_t(size) + 1, '\0');
        uint32_t capacity = size;
        result = Dms::call<Dms::GetStringFn>(value, Dms::GetValueSlot, buffer.data(), &capacity);
        if (result == Dms::Ok) {
            text->assign(buffer.data(), strnlen(buffer.data(), size));
            return true;
        }
        size = capacity; // it needs more now
    }
    return false;
}

QString StringValueText(Dms::Object *value)
{
    std::string text;
    if (!ReadStringValue(value, &text))
        return {};
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace DMS
