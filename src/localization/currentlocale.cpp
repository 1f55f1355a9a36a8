/*
 * Decides the launcher's locale from the language packs and the installed locale, and caches the
 * first decision for the whole process behind a mutex.
 */
#include "localization/currentlocale.h"

#include "localization/languagepack.h"
#include "localization/localetable.h"
#include "localization/packordering.h"
#include "localization/preferreduilanguages.h"
#include "settings/installinfo.h"
#include "settings/launcherfolders.h"

#include <QMutex>

#include <optional>

namespace LocaleUtil {

namespace {

QMutex cacheLock;
std::optional<LocaleDecision> cachedDecision;

const LocaleDecision &cachedLocale()
{
    const QMutexLocker locker(&cacheLock);
    // Decided once under the lock; the returned reference stays valid because the optional is
    // never reset.
    if (!cachedDecision)
        cachedDecision = DecideLocale(LauncherFolders::assetsFolder());
    return *cachedDecision;
}

} // namespace

LocaleDecision DecideLocale(const QString &assetsFolder)
{
    LocaleDecision decision;
    const QList<LanguagePack> packs
        = assetsFolder.isEmpty() ? QList<LanguagePack>() : EnumerateLanguagePacks(assetsFolder);
    decision.packCount = packs.size();
    for (const LanguagePack &pack : packs)
        decision.orderedPrefStrings.append(pack.prefString);
    // With one pack or none there is nothing to choose, so the installed locale decides.
    if (packs.size() > 1) {
        decision.orderedPrefStrings = OrderPacks(decision.orderedPrefStrings, PreferredUILanguages());
        decision.locale = decision.orderedPrefStrings.first().toLower();
    } else {
        // Locale folders are named in lower case.
        decision.locale = InstalledLocale().toLower();
    }
    // For example "en_gb" becomes "en_us".
    if (decision.locale.startsWith(QLatin1String("en")))
        decision.locale = QStringLiteral("en_us");
    return decision;
}

QString CurrentLocale()
{
    return cachedLocale().locale;
}

int CurrentLocaleIndex()
{
    return LocaleIndexForName(CurrentLocale());
}

qsizetype LanguagePackCount()
{
    return cachedLocale().packCount;
}

QString DictionaryPath(const QString &localesFolder, const QString &locale)
{
    // localesFolder must end with a separator: "L/" and "de_de" give "L/de_de/zstring.dct".
    return QStringLiteral("%1%2/%3").arg(localesFolder, locale, QStringLiteral("zstring.dct"));
}

} // namespace LocaleUtil
