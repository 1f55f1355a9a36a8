#pragma once

#include "platform/registryvalue.h"

#include <QSettings>

namespace Platform {

// The QSettings format over the hive files: case-insensitive, with Qt's key
// "Default" naming a key's unnamed value. Integers become DWORD values (or
// QWORD when they do not fit), strings SZ, byte arrays BINARY and string
// lists MULTI_SZ; values of other registry types pass through unchanged as
// RegistryValue. Registered on first use.
QSettings::Format registrySettingsFormat();

} // namespace Platform
