/*
 * Keeps one process-wide LauncherNotifications pointer in an atomic, so any thread may read or
 * replace it without a lock.
 */
#include "messaging/component/launchernotifications.h"

#include <atomic>

namespace {

std::atomic<LauncherNotifications *> current{nullptr};

} // namespace

LauncherNotifications *LauncherNotifications::instance()
{
    return current.load();
}

void LauncherNotifications::setInstance(LauncherNotifications *notifications)
{
    current.store(notifications);
}
