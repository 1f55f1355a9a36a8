/*
 * Forms version texts and registry key paths from the product name constants. Paths built with
 * ProductMajorMinor follow the executable's own version resource, which each call reads afresh.
 * The welcome screen, web, first-launch and INI paths use the fixed version whatever build runs.
 */
#include "settings/productinfo.h"

#include "platform/executableversion.h"
#include "platform/machinepaths.h"

#include <QDir>

namespace ProductInfo {

namespace {

QString velmorKey(const QString &product)
{
    return QStringLiteral("Software\\Velmor\\") + product;
}

} // namespace

QString ProductVersionText()
{
    const Platform::VersionResource version = Platform::executableVersion();
    return QStringLiteral("%1.%2.%3.%4").arg(version.major).arg(version.minor).arg(version.build).arg(version.revision);
}

QString ProductMajorMinor()
{
    const Platform::VersionResource version = Platform::executableVersion();
    return QStringLiteral("%1.%2").arg(version.major).arg(version.minor);
}

QString OrganizerSettingsPath()
{
    // The maker's key, the organizer product, the executable's major.minor, then the short name,
    // joined by backslashes.
    return velmorKey(QLatin1String(OrganizerProductName)) + QLatin1Char('\\') + ProductMajorMinor() + QLatin1Char('\\')
        + QLatin1String(OrganizerShortName);
}

QString CommonSettingsPath()
{
    // Formed into a buffer of 260 characters; longer texts are cut there.
    const QString path = QStringLiteral("Software\\Velmor\\%1\\%2\\Common\\settings")
                             .arg(QLatin1String(OrganizerProductName), ProductMajorMinor());
    // 259 characters leave room for the terminator in the 260-character buffer.
    return path.left(259);
}

QString EditorKeyPath()
{
    return velmorKey(QLatin1String(EditorProductName)) + QLatin1Char('\\') + ProductMajorMinor();
}

QString EditorVersionKeyPath()
{
    // The same key as EditorKeyPath.
    return EditorKeyPath();
}

QString VideoProductVersionKeyPath()
{
    // Uses this executable's major.minor, not FixedVersion.
    return velmorKey(QStringLiteral("Kinetra Dravia")) + QLatin1Char('\\') + ProductMajorMinor();
}

QString WelcomeScreenSettingsPath()
{
    // Registry key names ignore case, so the lower-case text opens the same key as the other
    // spellings.
    return QStringLiteral("software\\velmor\\ombrex dravia\\") + QLatin1String(FixedVersion)
        + QLatin1String("\\WelcomeScreen");
}

QString WebSettingsPath()
{
    return QStringLiteral("SOFTWARE\\Velmor\\Ombrex Dravia\\") + QLatin1String(FixedVersion) + QLatin1String("\\Web");
}

QString FirstLaunchPath()
{
    return QStringLiteral("SOFTWARE\\Velmor\\Dravia Organizer\\") + QLatin1String(FixedVersion)
        + QLatin1String("\\FirstLaunch");
}

QString IniFilePath()
{
    // Falls back to the roaming folder when the machine-wide one is unknown.
    QString folder = Platform::MachinePaths::commonAppData();
    if (folder.isEmpty())
        folder = Platform::MachinePaths::roamingAppData();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // The doubled separator after the product name is how the path has
    // always been formed; the file system reads it as one.
    return folder + QLatin1String("Velmor/") + QLatin1String(OrganizerProductName) + QLatin1String("/")
        + QLatin1Char('/') + QLatin1String(FixedVersion) + QLatin1Char('/') + QLatin1String("Dravia.ini");
}

} // namespace ProductInfo
