#pragma once

#include "membership/dmsabi.h"

#include <utility>

namespace DMS {

// One reference to an object the other side handed out, released exactly
// once when the holder lets go. An object counts as handed out only when
// the call that filled the out parameter answered 0: after any other
// answer the caller abandons what the parameter holds, since a failing
// library may leave anything there.
class ObjectRef
{
public:
    ObjectRef() = default;
    explicit ObjectRef(Dms::Object *adopted)
        : m_object(adopted)
    { }
    ~ObjectRef() { reset(); }
    ObjectRef(const ObjectRef &) = delete;
    ObjectRef &operator=(const ObjectRef &) = delete;
    ObjectRef(ObjectRef &&other) noexcept
        : m_object(std::exchange(other.m_object, nullptr))
    { }
    ObjectRef &operator=(ObjectRef &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }

    Dms::Object *get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    // For an out parameter: lets go of what is held and gives the cleared slot.
    Dms::Object **receive()
    {
        reset();
        return &m_object;
    }
    // Forgets the object without releasing it.
    void abandon() { m_object = nullptr; }
    // Hands the reference on to the caller.
    Dms::Object *take() { return std::exchange(m_object, nullptr); }

    void reset()
    {
        if (Dms::Object *object = std::exchange(m_object, nullptr))
            Dms::call<Dms::ReleaseFn>(object, Dms::ReleaseSlot);
    }

private:
    Dms::Object *m_object = nullptr;
};

} // namespace DMS
