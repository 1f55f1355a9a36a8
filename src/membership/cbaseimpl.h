#pragma once

#include "membership/dmsvalues.h"

#include <atomic>

namespace DMS {

// The launcher's side of an object: the interface's table pointer first,
// then a 32-bit reference count that starts at 1. A derived class builds
// its own static table from these three functions (slots 0 to 2), its value
// function (slot 3) and its deleting destructor (slot 4), so the layout is
// fixed by the table, not by the compiler's virtual tables.
template<typename Interface, uint32_t Tag> class CBaseImpl : public Interface
{
public:
    CBaseImpl(const CBaseImpl &) = delete;
    CBaseImpl &operator=(const CBaseImpl &) = delete;

    uint32_t referenceCount() const { return m_references.load(std::memory_order_acquire); }

    // Out is always cleared; it receives the object, with one more
    // reference, for the object's own tag and for the base tag.
    static Dms::Result queryInterface(Dms::Object *self, uint32_t tag, Dms::Object **out)
    {
        if (!out)
            return Dms::ErrorResult;
        *out = nullptr;
        if (tag != Tag && tag != Dms::BaseTag)
            return Dms::ErrorResult;
        addRef(self);
        *out = self;
        return Dms::Ok;
    }

    static Dms::Result addRef(Dms::Object *self)
    {
        static_cast<CBaseImpl *>(self)->m_references.fetch_add(1, std::memory_order_relaxed);
        return Dms::Ok;
    }

    // The new count; 0 when the object is gone, and 0 without any change
    // when the count was 0 already (a release too many must not wrap).
    static Dms::Result release(Dms::Object *self)
    {
        auto &references = static_cast<CBaseImpl *>(self)->m_references;
        uint32_t count = references.load(std::memory_order_relaxed);
        do {
            if (count == 0)
                return Dms::Ok;
        } while (
            !references.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel, std::memory_order_relaxed));
        if (count > 1)
            return Dms::Result(count - 1);
        reinterpret_cast<Dms::DestroyFn>(self->table[Dms::DestroySlot])(self);
        return Dms::Ok;
    }

protected:
    explicit CBaseImpl(const Dms::Slot *table) { this->table = table; }
    ~CBaseImpl() = default;

private:
    std::atomic<uint32_t> m_references{1};
};

} // namespace DMS
