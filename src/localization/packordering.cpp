/*
 * Reorders pack preference strings against a ";"-separated tag list, moving matches to the front
 * one at a time. Each tag is parsed and given its likely script. It then searches the still
 * unplaced tail at three levels: full detail, then language and script, then language alone. The
 * first hit at any level moves to the boundary between placed and unplaced strings. A tag that
 * matches nothing leaves the order unchanged.
 */
#include "localization/packordering.h"

#include "localization/localetag.h"

namespace LocaleUtil {

namespace {

enum class Detail { Full, LanguageAndScript, Language };

bool matches(const LocaleTag &wanted, const LocaleTag &pack, Detail detail)
{
    // An empty wanted language never matches, so a blank tag from ";;" or a trailing ";" places
    // nothing.
    if (wanted.language.isEmpty() || wanted.language != pack.language)
        return false;
    switch (detail) {
    case Detail::Full:
        return wanted.script == pack.script && wanted.region == pack.region;
    case Detail::LanguageAndScript:
        return wanted.script == pack.script;
    case Detail::Language:
        return true;
    }
    return false;
}

} // namespace

QStringList OrderPacks(const QStringList &prefStrings, const QByteArray &preferredLanguages)
{
    QStringList ordered = prefStrings;
    qsizetype placed = 0;
    const QList<QByteArray> tags = preferredLanguages.split(';');
    for (const QByteArray &tagText : tags) {
        const LocaleTag wanted = LocaleTag::parse(QString::fromUtf8(tagText.trimmed())).withLikelyScript();
        for (Detail detail : {Detail::Full, Detail::LanguageAndScript, Detail::Language}) {
            qsizetype found = -1;
            // The search starts at placed, so a string taken by an earlier tag is never taken
            // again. For example, tags "fr;fr-CA" over strings "fr-CA","fr": the full pass for
            // "fr" skips "fr-CA" because the regions differ, and moves "fr" to index 0. "fr-CA"
            // then matches at index 1.
            for (qsizetype i = placed; i < ordered.size() && found < 0; ++i) {
                if (matches(wanted, LocaleTag::parse(ordered.at(i)).withLikelyScript(), detail))
                    found = i;
            }
            if (found >= 0) {
                // The break stops at the first detail level that finds a string, so each tag
                // places at most one string.
                ordered.move(found, placed++);
                break;
            }
        }
    }
    return ordered;
}

} // namespace LocaleUtil
