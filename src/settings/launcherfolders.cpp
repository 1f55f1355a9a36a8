/*
 * Holds the launcher's folders in one function-local static, created on first use and filled by
 * the setters; until a setter runs, its getter gives empty text.
 */
#include "settings/launcherfolders.h"

namespace LauncherFolders {

namespace {

struct Folders
{
    QString application;
    QString assets;
    QString bitmaps;
    QString locales;
};

Folders &folders()
{
    static Folders instance;
    return instance;
}

QString withSlash(const QString &folder)
{
    // Only '/' counts: "C:/app" gives "C:/app/", and an empty folder gives "/".
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QString applicationFolder()
{
    return folders().application;
}

QString assetsFolder()
{
    return folders().assets;
}

QString bitmapsFolder()
{
    return folders().bitmaps;
}

QString localesFolder()
{
    return folders().locales;
}

void setApplicationFolder(const QString &folder)
{
    folders().application = withSlash(folder);
}

void setAssetsFolder(const QString &folder)
{
    folders().assets = withSlash(folder);
    // Derived only here, so bitmaps follows the last assets value.
    folders().bitmaps = folders().assets + QLatin1String("bitmaps/");
}

void setLocalesFolder(const QString &folder)
{
    folders().locales = withSlash(folder);
}

} // namespace LauncherFolders
