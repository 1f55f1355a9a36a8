#pragma once

#include <mutex>

namespace ScObjects {

// A lock that the thread holding it may take again, so that an operation
// can call another one of the same object. On the pthread mutex, which
// ThreadSanitizer understands.
class SoLock
{
public:
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Base of every messaging object that threads share. A copy gets a lock of
// its own.
class SoLockable
{
public:
    SoLockable() = default;
    SoLockable(const SoLockable &) { }
    SoLockable &operator=(const SoLockable &) { return *this; }

    SoLock &objectLock() const { return m_lock; }

private:
    mutable SoLock m_lock;
};

// Holds an object's lock for a scope.
class ObjectLock
{
public:
    explicit ObjectLock(const SoLockable &object)
        : m_lock(object.objectLock())
    {
        m_lock.lock();
    }
    ~ObjectLock() { m_lock.unlock(); }
    ObjectLock(const ObjectLock &) = delete;
    ObjectLock &operator=(const ObjectLock &) = delete;

private:
    SoLock &m_lock;
};

} // namespace ScObjects
