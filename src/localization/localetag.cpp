/*
 * Parses language tags written with '-' or '_' into language, script and region, fills in a script
 * for languages written in several, and writes tags back out joined by '-'. parse checks only that
 * parts are ASCII letters and how many there are, not their lengths beyond the four letters that
 * mark a script.
 */
#include "localization/localetag.h"

#include <QStringList>

namespace LocaleUtil {

namespace {

bool isAsciiLetters(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() > 0x7f || !c.isLetter())
            return false;
    }
    return !text.isEmpty();
}

// Languages written in more than one script; an empty region is the default.
constexpr struct
{
    const char *language;
    const char *region;
    const char *script;
} LikelyScripts[] = {
    {"zh", "TW", "Hant"}, {"zh", "HK", "Hant"}, {"zh", "", "Hans"}, {"sr", "", "Latn"},  {"bs", "", "Latn"},
    {"az", "", "Latn"},   {"uz", "", "Latn"},   {"ha", "", "Latn"}, {"tzm", "", "Latn"}, {"tg", "", "Cyrl"},
    {"mn", "CN", "Mong"}, {"mn", "", "Cyrl"},   {"iu", "", "Cans"},
};

} // namespace

LocaleTag LocaleTag::parse(const QString &tag)
{
    LocaleTag result;
    // The separator is '-' when the tag holds any hyphen and '_' otherwise, so a mix such as
    // "sr_Latn-CS" splits into "sr_Latn" and "CS" and fails the letters test on its first part.
    const QStringList parts = tag.split(tag.contains(QLatin1Char('-')) ? QLatin1Char('-') : QLatin1Char('_'));
    if (parts.isEmpty() || parts.size() > 3 || !isAsciiLetters(parts.first()))
        return {};
    qsizetype next = 1;
    // Any four-letter second part is taken as the script and title-cased, so "LATN" becomes
    // "Latn"; in "xx-Abcd-Efgh" the last part is the region.
    if (next < parts.size() && parts.at(next).size() == 4 && isAsciiLetters(parts.at(next))) {
        result.script = parts.at(next).left(1).toUpper() + parts.at(next).mid(1).toLower();
        ++next;
    }
    if (next < parts.size()) {
        // After the optional script at most one part may remain, the region; a part holding a
        // digit or other non-letter makes the whole tag unreadable.
        if (next + 1 != parts.size() || !isAsciiLetters(parts.at(next)))
            return {};
        result.region = parts.at(next).toUpper();
    }
    result.language = parts.first().toLower();
    return result;
}

LocaleTag LocaleTag::withLikelyScript() const
{
    if (!script.isEmpty())
        return *this;
    // The first matching entry wins, so each region-specific entry must come before its language's
    // entry with an empty region: "zh-HK" meets {"zh", "HK"} before {"zh", ""}, and "mn-CN" gets
    // Mong.
    for (const auto &entry : LikelyScripts) {
        if (language == QLatin1String(entry.language)
            && (entry.region[0] == '\0' || region == QLatin1String(entry.region))) {
            LocaleTag filled = *this;
            filled.script = QLatin1String(entry.script);
            return filled;
        }
    }
    return *this;
}

QString LocaleTag::toString() const
{
    QString text = language;
    if (!script.isEmpty())
        text += QLatin1Char('-') + script;
    if (!region.isEmpty())
        text += QLatin1Char('-') + region;
    return text;
}

} // namespace LocaleUtil
