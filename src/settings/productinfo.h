#pragma once

#include <QString>

// Product names, version texts and the registry and file locations that are
// formed from them.
namespace ProductInfo {

inline constexpr const char EditorProductName[] = "Ombrex Dravia";
inline constexpr const char OrganizerProductName[] = "Dravia Organizer";
inline constexpr const char OrganizerShortName[] = "Organizer";
// The product version that names captions, specifiers, keys and folders,
// whatever build the executable is.
inline constexpr const char FixedVersion[] = "9.0";

// The executable's own version: "M.m.b.r" and "M.m"; "0.0.0.0" and "0.0"
// when it carries no version.
QString ProductVersionText();
QString ProductMajorMinor();

// Key paths, relative to their hive.
QString OrganizerSettingsPath();
QString CommonSettingsPath();
QString EditorKeyPath();
QString EditorVersionKeyPath();
QString VideoProductVersionKeyPath();
QString WelcomeScreenSettingsPath();
QString FirstLaunchPath();
// The maker's web addresses (see webaddresses.h).
QString WebSettingsPath();

// The launcher's INI file in the machine-wide application-data folder.
QString IniFilePath();

} // namespace ProductInfo
