/*
 * Reads install-wide facts from registry settings and forms the product data folder. The
 * identifier lives in the current user's hive, while the locale and the install path live in the
 * machine's hive. Both creators write back and sync at once.
 */
#include "settings/installinfo.h"

#include "platform/machinepaths.h"
#include "platform/virtualstore.h"
#include "settings/productinfo.h"
#include "settings/ptsettings.h"

#include <QDir>
#include <QUuid>

namespace {

const QString UniqueIdValue = QStringLiteral("ZAV8UniqueID");
const QString LocaleValue = QStringLiteral("Locale");
const QString DefaultLocale = QStringLiteral("en_us");

} // namespace

QString UniqueInstallId()
{
    PtSettingsCU settings(ProductInfo::OrganizerSettingsPath());
    QString id = settings.value(UniqueIdValue).toString();
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithBraces);
        settings.setValue(UniqueIdValue, id);
        settings.sync();
    }
    return id;
}

QString InstalledLocale()
{
    PtSettingsLM settings(ProductInfo::OrganizerSettingsPath());
    // An absent value gives the default without a write; only a stored empty value is rewritten
    // below.
    QString locale = settings.value(LocaleValue, DefaultLocale).toString();
    if (locale.isEmpty()) {
        locale = DefaultLocale;
        // Fails quietly where the user may not write machine settings.
        settings.setValue(LocaleValue, locale);
        settings.sync();
    }
    return locale;
}

QString ProductDataFolder(bool common, bool withOrganizer, bool withVersion)
{
    const QChar separator = QDir::separator();
    QString folder = common ? Platform::MachinePaths::commonAppData() : QString();
    if (folder.isEmpty())
        folder = Platform::MachinePaths::roamingAppData();
    // Only the base folder is created; the subfolders appended below are not.
    QDir().mkpath(folder);
    folder += separator + QLatin1String("Velmor") + separator + QLatin1String(ProductInfo::EditorProductName);
    // Example: common false, withOrganizer true gives the roaming folder, maker, product, M.m,
    // then the organizer short name, each followed by a separator.
    if (!common || withVersion)
        folder += separator + ProductInfo::ProductMajorMinor();
    folder += separator;
    if (withOrganizer)
        folder += QLatin1String(ProductInfo::OrganizerShortName) + separator;
    // A machine-wide folder this user may not write is the user's overlay
    // of it, for reading and writing alike.
    if (common && Platform::VirtualStore::deniesWriting(folder)) {
        const QString overlay = Platform::VirtualStore::writablePath(folder);
        if (!overlay.isEmpty())
            return overlay + separator;
    }
    return folder;
}

QString EditorInstallPath()
{
    PtSettingsLM settings(ProductInfo::EditorKeyPath() + QLatin1String("\\InstallPath"));
    return settings.value(QStringLiteral("Default")).toString();
}
