#pragma once

#include <QString>

// The per-user overlay of machine-wide locations. An ordinary user may read
// the machine's settings and data but not write them; what the user's
// programs write there goes to the same path under the user's own overlay
// folder instead, and reads look at the overlay first, then at the machine.
// So one user's writes never change what another user reads.
namespace Platform::VirtualStore {

// True when this process may not write path: a file that exists, or the
// folder it would be made in (the nearest folder that exists). Permission
// bits are honoured even for the superuser, like a read-only attribute.
bool deniesWriting(const QString &path);

// The path in the overlay that stands for machinePath, a path under a
// machine-wide location; empty when the user has no overlay folder.
QString overlayOf(const QString &machinePath);

// Where to write machinePath: itself when this user may write it, else its
// overlay (its folder made). Empty, and reported in the debug output, when
// neither can be written.
QString writablePath(const QString &machinePath);

// Where to read machinePath: its overlay when that exists, else itself.
QString readablePath(const QString &machinePath);

} // namespace Platform::VirtualStore
