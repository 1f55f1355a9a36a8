/*
 * Resolves a movie file name to a path under the application folder, preferring the Required
 * folder over the current locale's folder, and loads the result into a player after configuring
 * its mode and call tracing.
 */
#include "welcome/moviefiles.h"

#include "localization/currentlocale.h"
#include "player/qtkinemoplayer.h"
#include "settings/launcherfolders.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString nativeClean(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

} // namespace

QString MovieFilePath(const QString &fileName)
{
    const QString application = LauncherFolders::applicationFolder();
    const QString required = nativeClean(application + QLatin1String("/Required/") + fileName);
    if (QFileInfo::exists(required))
        return required;
    const QString localized = nativeClean(application + QLatin1String("/Locales/") + LocaleUtil::CurrentLocale()
                                          + QLatin1String("/application_swfs/") + fileName);
    return QFileInfo::exists(localized) ? localized : required;
}

bool loadMovieFile(QtKinemoPlayer *player, const QString &fileName)
{
    const QString path = MovieFilePath(fileName);
    // Mode and tracing are set before the existence check, so the player is configured even when
    // false is returned.
    player->setPlayerMode(3);
    player->setTraceCalls(true);
    if (!QFileInfo::exists(path))
        return false;
    // The runtime refuses a document it cannot play, and every call fails
    // when the runtime library itself could not be loaded.
    return player->loadMovie(0, path, 1) == 0;
}
