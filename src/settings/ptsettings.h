#pragma once

#include "platform/registrysettings.h"

// Qt settings kept in the registry, opened on a key path of one hive; they
// add nothing but the hive and the key. Created on the stack where used;
// writers call sync() to flush.
class PtSettings : public Platform::RegistrySettings
{
    Q_OBJECT
public:
    ~PtSettings() override;

protected:
    PtSettings(Platform::Hive hive, const QString &path);
};

// Settings under HKEY_CURRENT_USER\path.
class PtSettingsCU : public PtSettings
{
    Q_OBJECT
public:
    explicit PtSettingsCU(const QString &path);
};

// Settings under HKEY_LOCAL_MACHINE\path.
class PtSettingsLM : public PtSettings
{
    Q_OBJECT
public:
    explicit PtSettingsLM(const QString &path);
};
