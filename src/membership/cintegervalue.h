/*
 * Wraps a 32-bit integer as a reference-counted object behind a hand-built five-slot table. The
 * table combines the base's query, add-reference and release functions with a value getter and a
 * deleting destructor. Release calls slot 4 when the count reaches zero, so an object is freed
 * only there.
 */
#pragma once

#include "membership/cbaseimpl.h"

namespace DMS {

// A 32-bit integer value the launcher hands to the library.
template<typename T, typename Interface, uint32_t Tag> class CIntegerValue final : public CBaseImpl<Interface, Tag>
{
public:
    // A new value with one reference, which the creator releases.
    static CIntegerValue *create(T value) { return new CIntegerValue(value); }

    T value() const { return m_value; }

    // Slots 3 and 4.
    static Dms::Result getValue(Dms::Object *self, T *out)
    {
        if (!out)
            return Dms::ErrorResult;
        *out = static_cast<CIntegerValue *>(self)->m_value;
        return Dms::Ok;
    }
    static void destroy(Dms::Object *self) { delete static_cast<CIntegerValue *>(self); }

private:
    // The constructor and destructor are private, so objects are made only by create() and freed
    // only by destroy().
    explicit CIntegerValue(T value)
        : CBaseImpl<Interface, Tag>(functionTable())
        , m_value(value)
    { }
    ~CIntegerValue() = default;

    static const Dms::Slot *functionTable()
    {
        using Base = CBaseImpl<Interface, Tag>;
        // Built once per instantiation and shared by every object of that type; the entry order
        // must match the slot numbers of the interface.
        static const Dms::Slot table[Dms::ValueSlotCount] = {
            Dms::slot(&Base::queryInterface),
            Dms::slot(&Base::addRef),
            Dms::slot(&Base::release),
            Dms::slot(&getValue),
            Dms::slot(&destroy),
        };
        return table;
    }

    T m_value;
};

using CSignedInt32Value = CIntegerValue<int32_t, SignedInt32Value, Dms::SignedIntTag>;
using CUnsignedInt32Value = CIntegerValue<uint32_t, UnsignedInt32Value, Dms::UnsignedIntTag>;

} // namespace DMS
