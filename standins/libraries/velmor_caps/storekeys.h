#pragma once

// Where the store keeps the messaging records, and the keys of one
// application record, in the order of the store's key table.
namespace StoreKeys {

inline constexpr const char ConfluoDomain[] = "/velmor/confluo/";
inline constexpr const char GroupsDomain[] = "/velmor/confluo/groups/";

inline constexpr const char *RecordKeys[] = {
    "ExecutablePath",
    "RedirectTo",
    "DeveloperInstallPath",
    "OMVDictionary",
    "ExecutableExtensionUnix",
    "ExecutableExtensionMac",
    "ExecutableExtensionWin",
    "ExecutableBasename",
    "ConfluoCode",
    "SupportsSNTK",
    "MessageDigest",
    "MessageAuthentication",
    "IsShellTool",
    "AllowMultipleInstances",
    "ConfluoVersion",
    "BundleIdentifier",
    "DisplayName",
    "WindowClassName",
    "Path",
    "Specifier",
    "Group",
};

} // namespace StoreKeys
