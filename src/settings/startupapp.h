#pragma once

#include <cstdint>

// The application started at launch: 0 Organizer, 1 Editor, 2 Welcome Screen.
enum StartupApp : uint32_t {
    StartupOrganizer = 0,
    StartupEditor = 1,
    StartupWelcomeScreen = 2,
};

// Reads STARTUP_APP from the per-user common settings; false (and *value
// untouched) when the key or value cannot be read into four bytes.
bool ReadStartupApp(uint32_t *value);
// Writes STARTUP_APP as a DWORD; true when the write succeeded.
bool WriteStartupApp(uint32_t value);
