#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {
struct WindowEntry;
}

// Keeps a second launcher from running beside the first. The instance
// mutex is named after the welcome caption; a launcher that is shutting
// down holds a second mutex, the caption followed by "_Closing", so that a
// new one waits for it instead of giving up.

// Whether a window that is found comes forward.
enum class Activation { None, BringForward };

// Takes (or finds taken) the mutex called name. When another process owns
// it and activation is BringForward, the first window whose title ends with name and
// whose class is windowClass (an empty text matches any) comes forward.
// True when another process owns the mutex, or when it cannot be made.
bool IsAnotherInstanceRunning(const QByteArray &name, const QByteArray &windowClass, Activation activation);

// The launcher's test: IsAnotherInstanceRunning, and when another runs,
// its Welcome Screen window is brought forward by title.
bool CheckAlreadyRunning(const QByteArray &caption, const QByteArray &appKey, Activation activation);

// Finds the first window whose title contains title, and brings it forward
// with BringForward.
void ActivateWindowByTitle(const QString &title, Activation activation);

// True when another launcher holds the closing mutex (or it cannot be made).
bool IsPreviousInstanceClosing(const QString &caption);
// Takes the closing mutex and keeps it until the process ends.
void MarkInstanceClosing(const QString &caption);

// Restores, raises and activates a window of any process of ours.
void BringWindowForward(const Platform::WindowEntry &window);
