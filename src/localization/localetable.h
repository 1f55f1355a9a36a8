#pragma once

#include <QString>

#include <cstdint>

// The table of known locales and its lookups. Indices are part of the
// interface: dictionaries and messages are chosen by them.
namespace LocaleUtil {

struct LocaleRecord
{
    uint32_t langId;          // the Windows language identifier
    const char *abbreviation; // three letters, "ENU"
    const char *name;         // "en_us"
    const char *extendedName; // with the script where there is one: "sr_latn_cs"
};

inline constexpr int LocaleCount = 208;    // rows 0 (empty) to 207 (end mark)
inline constexpr int EnUsLocaleIndex = 58; // the locale that needs no dictionary
inline constexpr int LastLocaleIndex = 206;

// The record at index 0 to 207; the closing record (207) for any other.
const LocaleRecord &LocaleRecordAt(int index);

// 0 and an empty text for an index outside 0 to 206.
uint32_t LangIdForLocaleIndex(int index);
QString LocaleNameForLocaleIndex(int index);

// The first row whose name matches, ignoring case ("es_es" gives 68); -1
// when no row does.
int LocaleIndexForName(const QString &name);

// The row of a language tag ("de-DE", "sr-Latn-CS", "zh-TW", "de"): the
// same language and region, with the same script where possible; for a tag
// whose region is not in the table, the language's main country (de_de for
// "de") or its first row. -1 when the language is not in the table.
int LocaleIndexForTag(const QString &tag);

// The tag of a row, from its extended name: "de-DE", "sr-Latn-CS".
QString LocaleTagForLocaleIndex(int index);

} // namespace LocaleUtil
