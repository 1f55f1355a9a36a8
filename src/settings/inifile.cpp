/*
 * Reads and writes single values of an INI file through the platform's private-profile calls, and
 * keeps the launch count in the launcher's file. Each helper builds a fresh IniFile. The existence
 * check is therefore redone on every call, and a file created by a write is readable afterward.
 */
#include "settings/inifile.h"

#include "platform/virtualstore.h"

#include "platform/privateprofile.h"
#include "settings/productinfo.h"

#include <QFileInfo>

namespace {

const QString InformationSection = QStringLiteral("ZAVInformation");
const QString LaunchCountKey = QStringLiteral("LauncherLaunchCount");

} // namespace

IniFile::IniFile(const QString &path)
    : m_path(path)
    , m_exists(QFileInfo::exists(Platform::VirtualStore::readablePath(path)))
{ }

QString IniFile::ReadIni(const QString &section, const QString &key) const
{
    if (!m_exists)
        return QString();
    return Platform::PrivateProfile::readString(m_path, section, key, QString(), 1024);
}

bool IniFile::WriteIni(const QString &section, const QString &key, const QString &text)
{
    return Platform::PrivateProfile::writeString(m_path, section, key, text);
}

QString ReadLaunchCount()
{
    return IniFile(ProductInfo::IniFilePath()).ReadIni(InformationSection, LaunchCountKey);
}

bool WriteLaunchCount(const QString &text)
{
    return IniFile(ProductInfo::IniFilePath()).WriteIni(InformationSection, LaunchCountKey, text);
}

int NextLaunchCount()
{
    // " 7 " gives 8; "-3" or a text that is not a number gives 1. The write's result is not
    // checked.
    const int count = qMax(0, ReadLaunchCount().trimmed().toInt()) + 1;
    WriteLaunchCount(QString::number(count));
    return count;
}
