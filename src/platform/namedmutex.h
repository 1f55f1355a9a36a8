#pragma once

#include <QString>

#include <memory>

namespace Platform {

// A named mutex shared by all processes of the user, built on flock() over a
// lock file in the runtime folder. Ownership belongs to the process: a
// process that owns the mutex acquires it again at once, and the system
// releases it when the process dies, so an abandoned mutex is simply
// acquirable. Destroying the object closes the handle without releasing
// ownership, which lasts until unlock() or the end of the process.
class NamedMutex
{
public:
    enum Ownership { OpenOnly, TryToOwn };
    // Creates or opens the mutex; with TryToOwn it also tries to take it
    // (see isOwned()).
    explicit NamedMutex(const QString &name, Ownership ownership = OpenOnly);
    ~NamedMutex();

    NamedMutex(const NamedMutex &) = delete;
    NamedMutex &operator=(const NamedMutex &) = delete;

    // False when the lock file could not be created or opened.
    bool isValid() const;
    // Waits with a zero timeout: true when this process owns the mutex now.
    bool tryLock();
    // Gives up one ownership taken through this process.
    void unlock();
    bool isOwned() const;

    // The lock file that stands for the mutex name.
    static QString lockFilePath(const QString &name);

    struct Shared; // the per-process state of one name, defined by the implementation

private:
    std::shared_ptr<Shared> m_shared;
};

} // namespace Platform
