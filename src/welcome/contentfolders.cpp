/*
 * Builds both content folder paths, one from the product data folder, the other from the machine's
 * scratch folder.
 */
#include "welcome/contentfolders.h"

#include "localization/currentlocale.h"
#include "platform/machinepaths.h"
#include "settings/installinfo.h"

QString ApplicationMoviesFolder(bool membershipOn)
{
    QString folder = ProductDataFolder(true, false, true);
    if (membershipOn)
        folder += QLatin1String("Locale/") + LocaleUtil::CurrentLocale() + QLatin1Char('/');
    return folder + QLatin1String("Application SWFs/");
}

QString ContentStagingFolder()
{
    const QString scratch = Platform::MachinePaths::temp();
    // An empty scratch path must stay empty rather than become "/WelcomeScreen/" at the root, so
    // that callers can tell that nothing may be downloaded.
    return scratch.isEmpty() ? QString() : scratch + QLatin1String("/WelcomeScreen/");
}
