#pragma once

#include "membership/dmsabi.h"

#include <type_traits>

// The value interfaces the launcher and the membership library pass each
// other, as views of an object: every call goes through the object's own
// function table, so they work on objects of either side. An interface adds
// no data: the object is its table pointer (dmsabi.h), which keeps these
// views standard-layout with the table at offset 0.
namespace DMS {

struct Base : Dms::Object
{
    static constexpr uint32_t InterfaceTag = Dms::BaseTag;

    Dms::Result QueryInterface(uint32_t tag, Dms::Object **out)
    {
        return Dms::call<Dms::QueryInterfaceFn>(this, Dms::QueryInterfaceSlot, tag, out);
    }
    Dms::Result AddRef() { return Dms::call<Dms::AddRefFn>(this, Dms::AddRefSlot); }
    Dms::Result Release() { return Dms::call<Dms::ReleaseFn>(this, Dms::ReleaseSlot); }

protected:
    Base() = default;
};

struct StringValue : Base
{
    static constexpr uint32_t InterfaceTag = Dms::StringTag;

    // size holds the buffer's capacity in bytes and is set to the text's
    // length plus its terminating zero.
    Dms::Result GetString(char *buffer, uint32_t *size)
    {
        return Dms::call<Dms::GetStringFn>(this, Dms::GetValueSlot, buffer, size);
    }
};

struct SignedInt32Value : Base
{
    static constexpr uint32_t InterfaceTag = Dms::SignedIntTag;

    Dms::Result GetValue(int32_t *value) { return Dms::call<Dms::GetSignedFn>(this, Dms::GetValueSlot, value); }
};

struct UnsignedInt32Value : Base
{
    static constexpr uint32_t InterfaceTag = Dms::UnsignedIntTag;

    Dms::Result GetValue(uint32_t *value) { return Dms::call<Dms::GetUnsignedFn>(this, Dms::GetValueSlot, value); }
};

static_assert(std::is_standard_layout_v<StringValue> && sizeof(StringValue) == sizeof(Dms::Object));
static_assert(std::is_standard_layout_v<SignedInt32Value> && sizeof(SignedInt32Value) == sizeof(Dms::Object));
static_assert(std::is_standard_layout_v<UnsignedInt32Value> && sizeof(UnsignedInt32Value) == sizeof(Dms::Object));

} // namespace DMS
