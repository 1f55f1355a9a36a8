/*
 * Derives language tags from POSIX locale names and the gettext environment variables, and reads
 * the user locale's character encoding. tagFromPosixLocale strips the modifier and codeset, checks
 * the language and territory letters, and turns a script modifier into a script subtag.
 * uiLanguages applies it to each LANGUAGE entry and to the messages locale. multibyteCodeSet asks
 * its own locale object, independent of the process locale.
 */
#include "platform/localeinfo.h"

#include <QtGlobal>

#include <langinfo.h>
#include <locale.h>

namespace Platform::LocaleInfo {

namespace {

// glibc locale modifiers that name a script.
QString scriptForModifier(const QString &modifier)
{
    static const struct
    {
        const char *modifier;
        const char *script;
    } scripts[] = {
        {"latin", "Latn"},  {"cyrillic", "Cyrl"}, {"devanagari", "Deva"},
        {"arabic", "Arab"}, {"hans", "Hans"},     {"hant", "Hant"},
    };
    for (const auto &entry : scripts) {
        if (modifier.compare(QLatin1String(entry.modifier), Qt::CaseInsensitive) == 0)
            return QLatin1String(entry.script);
    }
    return {};
}

bool isLetters(const QString &text, qsizetype minimum, qsizetype maximum)
{
    if (text.size() < minimum || text.size() > maximum)
        return false;
    for (QChar c : text) {
        // Only ASCII letters pass, so a name with "é" or a digit is rejected.
        if (c.unicode() > 0x7f || !c.isLetter())
            return false;
    }
    return true;
}

QString messagesLocale()
{
    // The order gives LC_ALL precedence. A variable that is set but empty is treated as unset.
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

} // namespace

QString tagFromPosixLocale(const QString &name)
{
    QString rest = name;
    QString modifier;
    // For example, "sr_RS.UTF-8@latin" gives modifier "latin" and then "sr_RS", which splits into
    // "sr" and "RS" and becomes "sr-Latn-RS".
    if (const qsizetype at = rest.indexOf(QLatin1Char('@')); at >= 0) {
        modifier = rest.mid(at + 1);
        rest.truncate(at);
    }
    if (const qsizetype dot = rest.indexOf(QLatin1Char('.')); dot >= 0)
        rest.truncate(dot);
    const QStringList parts = rest.split(QLatin1Char('_'));
    const QString language = parts.value(0).toLower();
    // "C" (one letter) and "POSIX" (five letters) fail the length check, which is why they give an
    // empty tag. More than one underscore is also rejected.
    if (!isLetters(language, 2, 3) || parts.size() > 2)
        return {};
    QString tag = language;
    if (const QString script = scriptForModifier(modifier); !script.isEmpty())
        tag += QLatin1Char('-') + script;
    if (parts.size() == 2) {
        if (!isLetters(parts.at(1), 2, 3))
            return {};
        tag += QLatin1Char('-') + parts.at(1).toUpper();
    }
    return tag;
}

QStringList uiLanguages()
{
    QStringList tags;
    const QString localeTag = tagFromPosixLocale(messagesLocale());
    // An empty messages-locale tag (the C locale, or no variable set) skips LANGUAGE entirely.
    if (!localeTag.isEmpty()) {
        const QStringList listed = qEnvironmentVariable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts);
        for (const QString &entry : listed) {
            const QString tag = tagFromPosixLocale(entry);
            // Duplicates keep their first, most preferred position.
            if (!tag.isEmpty() && !tags.contains(tag))
                tags.append(tag);
        }
        if (!tags.contains(localeTag))
            tags.append(localeTag);
    }
    // Untranslated texts are English: it is the last fallback, as the
    // system's own interface language is on a system that lists it.
    const QString english = QStringLiteral("en-US");
    if (!tags.contains(english))
        tags.append(english);
    return tags;
}

QByteArray multibyteCodeSet()
{
    // A locale object of our own: the process may not have called setlocale().
    const locale_t userLocale = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr));
    if (!userLocale)
        return QByteArrayLiteral("UTF-8");
    // The text is copied into codeSet before freelocale, because the returned string belongs to
    // the locale object.
    QByteArray codeSet(nl_langinfo_l(CODESET, userLocale));
    freelocale(userLocale);
    // "ANSI_X3.4-1968" is the codeset name glibc reports for the C locale, which is read as UTF-8
    // here.
    if (codeSet.isEmpty() || codeSet == "ANSI_X3.4-1968")
        return QByteArrayLiteral("UTF-8");
    return codeSet;
}

} // namespace Platform::LocaleInfo
