#pragma once

#include <QString>

// Where the launcher's messaging component hands the notifications and
// membership events that other applications send it. The Welcome widget
// implements it; without one set the texts are dropped.
class LauncherNotifications
{
public:
    virtual ~LauncherNotifications() = default;

    // A status text such as "editor:Loading" or "launched_editor:ready".
    virtual void notification(const QString &text) = 0;
    // A membership event text.
    virtual void membershipEvent(const QString &text) = 0;
    // Brings the launcher's main window to the foreground.
    virtual void bringLauncherToFront() = 0;

    static LauncherNotifications *instance();
    static void setInstance(LauncherNotifications *notifications);
};
