#include "settings/ptsettings.h"

PtSettings::PtSettings(Platform::Hive hive, const QString &path)
    : Platform::RegistrySettings(hive)
{
    // The hive file holds the whole hive; these settings are the key's subtree.
    beginGroup(path);
}

PtSettings::~PtSettings() = default;

PtSettingsCU::PtSettingsCU(const QString &path)
    : PtSettings(Platform::Hive::CurrentUser, path)
{ }

PtSettingsLM::PtSettingsLM(const QString &path)
    : PtSettings(Platform::Hive::LocalMachine, path)
{ }
