#pragma once

#include <QList>
#include <QString>

namespace LocaleUtil {

// An installed language pack: a folder under "Locales" in the assets folder
// with "Support Files/pack.inf".
struct LanguagePack
{
    QString packInfPath;
    QString localeId;   // from "localeid=" lines; the last one counts
    QString prefString; // from "prefstring=" lines; the last one counts

    // Reads a pack.inf; false when it cannot be read.
    static bool read(const QString &packInfPath, LanguagePack *pack);
};

// The packs under assetsFolder + "Locales", in folder name order. A missing
// folder or an unreadable pack.inf counts as no pack.
QList<LanguagePack> EnumerateLanguagePacks(const QString &assetsFolder);

} // namespace LocaleUtil
