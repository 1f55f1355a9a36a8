#pragma once

#include <QString>

namespace LocaleUtil {

// A language tag split into language, script and region, written
// "language-Script-REGION" with the parts that are present.
struct LocaleTag
{
    QString language; // lower case
    QString script;   // title case: "Latn"; empty when not given
    QString region;   // upper case; empty when not given

    // Reads "sr-Latn-CS", "de_DE", "de" in any letter case; a four-letter
    // second part is the script. An unreadable tag has an empty language.
    static LocaleTag parse(const QString &tag);
    // Reads a table name with its script: "sr_latn_cs", "de_de".
    static LocaleTag fromExtendedName(const QString &name) { return parse(name); }

    // The tag with the script filled in where the language is written in
    // more than one script and the script is not given ("zh-TW" is Hant).
    LocaleTag withLikelyScript() const;

    QString toString() const;

    friend bool operator==(const LocaleTag &, const LocaleTag &) = default;
};

} // namespace LocaleUtil
