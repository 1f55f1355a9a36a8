#pragma once

#include "player/kinemoabi.h"

#include <QString>

// The process-wide side of the runtime contract: the library, loaded at
// most once successfully and never unloaded, and the two tables shared by
// every player.
namespace RuntimeLibrary {

struct ProcessTables
{
    TZRHostServices hostServices;
    TZRPlayerFunctions playerFunctions;
};
ProcessTables &processTables();

// True once "ExternalPlayer_Initialize" has succeeded in this process.
bool isInitialized();
void markInitialized();

// Loads the library and resolves its export; null when either fails (the
// reason goes to the debug output).
KinemoRuntime::InitializeFn loadInitializeFunction();

// The runtime library: beside the launcher, or where DRAVIA_PLAYER_RUNTIME
// points (used by tests to put a different runtime in its place).
QString libraryPath();

} // namespace RuntimeLibrary
