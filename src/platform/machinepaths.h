#pragma once

#include <QString>

namespace Platform {

// Every machine location the system touches. With DRAVIA_ROOT set, all of
// them live under that one folder (tests and demo installations); without
// it they follow the XDG base-directory conventions, and per-machine state
// lives in system folders that an ordinary user may read but not write.
// Folders are returned without a trailing separator.
namespace MachinePaths {

// The value of DRAVIA_ROOT, or an empty string.
QString root();

// The per-user and per-machine registry hive files.
QString currentUserHive();
QString localMachineHive();

// The user's configuration folder, for per-user files that are not
// settings (such as secret keys).
QString userConfig();

// The machine-wide application-data folder (shared by all users).
QString commonAppData();
// The user's roaming application-data folder.
QString roamingAppData();
// Where applications are installed, and the shared components beside them.
QString programFiles();
QString commonFiles();
// Scratch space private to the user, created with mode 0700 on first use
// ($XDG_CACHE_HOME/velmor). Empty when it cannot be had: it is never a
// folder that another user could have made.
QString temp();
// The per-user runtime folder for mailslots and locks, created with mode
// 0700 on first use. Empty when it cannot be created.
QString runtimeFolder();
// The user's overlay of the machine-wide locations the user may not write
// (see VirtualStore), created with mode 0700 on first use:
// $XDG_STATE_HOME/velmor/VirtualStore, or VirtualStore/<uid> in the root.
// Empty when it cannot be had.
QString virtualStore();
// Where that folder is, whether or not it exists.
QString virtualStoreLocation();

} // namespace MachinePaths
} // namespace Platform
