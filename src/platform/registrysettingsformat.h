#pragma once

#include "platform/registryvalue.h"

#include <QSettings>

namespace Platform {

// The QSettings format over the hive files, with Qt's key "Default" naming a
// key's unnamed value. QSettings compares keys case-sensitively; use
// RegistrySettings for the registry's case-insensitive lookup. Integers become DWORD values (or
// QWORD when they do not fit), strings SZ, byte arrays BINARY and string
// lists MULTI_SZ; values of other registry types pass through unchanged as
// RegistryValue. Registered on first use.
QSettings::Format registrySettingsFormat();

} // namespace Platform
