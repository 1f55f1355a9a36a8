#pragma once

#include "membership/dmsabi.h"

#include <atomic>

// Every object of this library: its function table, then a reference
// count that starts at 1. Self names the tags it answers besides the base
// tag (answers) and is deleted when the last reference goes.
template<typename Self> class RefCounted : public Dms::Object
{
public:
    RefCounted(const RefCounted &) = delete;
    RefCounted &operator=(const RefCounted &) = delete;

    static Dms::Result queryInterface(Dms::Object *self, uint32_t tag, Dms::Object **out)
    {
        if (!out)
            return Dms::ErrorResult;
        *out = nullptr;
        if (tag != Dms::BaseTag && !Self::answers(tag))
            return Dms::ErrorResult;
        addRef(self);
        *out = self;
        return Dms::Ok;
    }

    static Dms::Result addRef(Dms::Object *self)
    {
        static_cast<RefCounted *>(self)->m_references.fetch_add(1, std::memory_order_relaxed);
        return Dms::Ok;
    }

    static Dms::Result release(Dms::Object *self)
    {
        auto &references = static_cast<RefCounted *>(self)->m_references;
        uint32_t count = references.load(std::memory_order_relaxed);
        do {
            if (count == 0)
                return Dms::Ok;
        } while (
            !references.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel, std::memory_order_relaxed));
        if (count > 1)
            return Dms::Result(count - 1);
        delete static_cast<Self *>(self);
        return Dms::Ok;
    }

protected:
    explicit RefCounted(const Dms::Slot *table) { this->table = table; }
    ~RefCounted() = default;

private:
    std::atomic<uint32_t> m_references{1};
};

// The slot of a function this library does not offer. It reads no
// arguments, which the calling convention makes safe to call with any.
inline Dms::Result unsupportedSlot(Dms::Object *)
{
    return Dms::ErrorResult;
}

// A table of `count` slots: the three shared ones, then `unsupportedSlot`
// until the given slots are filled in.
template<int count> struct SlotTable
{
    template<typename Self> static SlotTable withBase()
    {
        SlotTable table;
        for (Dms::Slot &entry : table.slots)
            entry = Dms::slot(&unsupportedSlot);
        table.slots[Dms::QueryInterfaceSlot] = Dms::slot(&RefCounted<Self>::queryInterface);
        table.slots[Dms::AddRefSlot] = Dms::slot(&RefCounted<Self>::addRef);
        table.slots[Dms::ReleaseSlot] = Dms::slot(&RefCounted<Self>::release);
        return table;
    }

    Dms::Slot slots[count];
};
static_assert(sizeof(SlotTable<16>) == 16 * sizeof(Dms::Slot), "a table is its slots, one pointer each");
