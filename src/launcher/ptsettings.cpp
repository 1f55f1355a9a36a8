#include "launcher/ptsettings.h"

#include "platform/registrysettingsformat.h"

PtSettings::PtSettings(Platform::Hive hive, const QString &path)
    : QSettings(Platform::hiveFile(hive), Platform::registrySettingsFormat())
{
    // The hive file holds the whole hive; the settings are the key's subtree.
    beginGroup(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

PtSettings::~PtSettings() = default;

PtSettingsCU::PtSettingsCU(const QString &path)
    : PtSettings(Platform::Hive::CurrentUser, path)
{
}

PtSettingsLM::PtSettingsLM(const QString &path)
    : PtSettings(Platform::Hive::LocalMachine, path)
{
}
