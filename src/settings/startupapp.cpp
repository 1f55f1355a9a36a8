#include "settings/startupapp.h"

#include "platform/registrykey.h"
#include "settings/productinfo.h"

#include <QtEndian>

namespace {

const QString StartupAppValue = QStringLiteral("STARTUP_APP");

} // namespace

bool ReadStartupApp(uint32_t *value)
{
    Platform::RegistryKey key;
    if (Platform::RegistryKey::open(Platform::Hive::CurrentUser, ProductInfo::CommonSettingsPath(), Platform::KeyRead,
                                    &key)
        != Platform::RegSuccess)
        return false;
    // The query goes straight into the caller's four bytes, whatever the
    // stored type: longer data does not fit and fails, shorter data replaces
    // only the leading bytes.
    char buffer[4];
    qToLittleEndian(*value, buffer);
    uint32_t size = sizeof(buffer);
    if (key.queryValue(StartupAppValue, nullptr, buffer, &size) != Platform::RegSuccess)
        return false;
    *value = qFromLittleEndian<uint32_t>(buffer);
    return true;
}

bool WriteStartupApp(uint32_t value)
{
    Platform::RegistryKey key;
    if (Platform::RegistryKey::create(Platform::Hive::CurrentUser, ProductInfo::CommonSettingsPath(),
                                      Platform::KeyWrite, &key)
        != Platform::RegSuccess)
        return false;
    char data[4];
    qToLittleEndian(value, data);
    return key.setValue(StartupAppValue, Platform::RegDword, data, sizeof(data)) == Platform::RegSuccess;
}
