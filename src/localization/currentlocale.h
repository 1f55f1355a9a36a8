#pragma once

#include <QString>
#include <QStringList>

namespace LocaleUtil {

// How the launcher's locale was decided.
struct LocaleDecision
{
    QString locale; // lower case: "de_de"
    qsizetype packCount = 0;
    QStringList orderedPrefStrings; // the packs' preference strings, best first
};

// Decides the locale afresh: with more than one language pack under
// assetsFolder + "Locales", the preference string of the pack the user
// prefers most; otherwise the machine's installed locale ("en_us" when it
// is empty, and then written back). Any English locale becomes "en_us".
LocaleDecision DecideLocale(const QString &assetsFolder);

// The launcher's locale, decided once per process (with the language packs
// of LauncherFolders::assetsFolder(), which start-up sets first) and then kept.
QString CurrentLocale();
// LocaleIndexForName(CurrentLocale()); -1 for a locale not in the table.
int CurrentLocaleIndex();
// The number of language packs found when the locale was decided.
qsizetype LanguagePackCount();

// The dictionary file of a locale: localesFolder + locale + "/zstring.dct".
QString DictionaryPath(const QString &localesFolder, const QString &locale);

} // namespace LocaleUtil
