#pragma once

#include <QString>

// The installation's unique identifier; created (a UUID with braces) and
// stored on first request.
QString UniqueInstallId();

// The installed locale name; "en_us" when absent or empty, and an empty
// value is replaced by it.
QString InstalledLocale();

// The product's data folder, ending in the platform's separator: the common
// or the user's roaming application-data folder, then Velmor and the Editor
// product name, then (for the user's folder, or with withVersion) the
// executable's major.minor, then Organizer when withOrganizer is set.
QString ProductDataFolder(bool common, bool withOrganizer, bool withVersion);

// The Editor's installation folder from the machine's settings, or empty.
QString EditorInstallPath();
