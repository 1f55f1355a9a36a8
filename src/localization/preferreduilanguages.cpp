/*
 * Answers which interface languages the user prefers, which language id is their default, and
 * which locale name goes with it. A process-wide override, guarded by a mutex, wins over a
 * per-user settings value. The settings value wins over the platform's interface language list.
 * The other two functions look up the platform's first language in the locale table.
 */
#include "localization/preferreduilanguages.h"

#include "localization/localetable.h"
#include "platform/localeinfo.h"
#include "settings/ptsettings.h"

#include <QMutex>

namespace LocaleUtil {

namespace {

QMutex overrideLock;
QByteArray languagesOverride;

QByteArray registryPreference()
{
    PtSettingsCU settings(QStringLiteral("Software\\Velmor\\ALCID"));
    return settings.value(QStringLiteral("QX4LangPref")).toString().toUtf8();
}

} // namespace

void SetPreferredUILanguagesOverride(const QByteArray &languages)
{
    const QMutexLocker locker(&overrideLock);
    languagesOverride = languages;
}

QByteArray PreferredUILanguages()
{
    {
        // The lock covers only the read of the override; the settings and platform queries run
        // without it.
        const QMutexLocker locker(&overrideLock);
        if (!languagesOverride.isEmpty())
            return languagesOverride;
    }
    if (const QByteArray preference = registryPreference(); !preference.isEmpty())
        return preference;
    const QStringList userLanguages = Platform::LocaleInfo::uiLanguages();
    // An index of 0 or below counts as not found, and then the platform's first tag is used as it
    // is.
    const int defaultIndex = LocaleIndexForTag(userLanguages.first());
    // The default tag leads and the whole platform list follows, so the first language can appear
    // twice. For example, platform languages "de-DE","en" give the default tag followed by
    // ";de-DE;en".
    QByteArray result = (defaultIndex > 0 ? LocaleTagForLocaleIndex(defaultIndex) : userLanguages.first()).toUtf8();
    for (const QString &language : userLanguages)
        result += ';' + language.toUtf8();
    return result;
}

uint32_t UserDefaultUILanguage()
{
    const int index = LocaleIndexForTag(Platform::LocaleInfo::uiLanguages().first());
    return index > 0 ? LangIdForLocaleIndex(index) : 0;
}

QString DefaultUserLocaleName()
{
    const uint32_t langId = UserDefaultUILanguage();
    // Index 0 is never tried, and the loop does not run when langId is 0, so an unknown language
    // yields an empty name.
    for (int index = 1; langId != 0 && index <= LastLocaleIndex; ++index) {
        if (LocaleRecordAt(index).langId == langId)
            return LocaleNameForLocaleIndex(index);
    }
    return QString();
}

} // namespace LocaleUtil
