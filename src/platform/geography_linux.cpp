/*
 * Maps numeric geographical identifiers to two-letter region codes and back, and names a nation in
 * a chosen language through ICU. The table is kept in ascending identifier order, which is checked
 * at compile time, so lookups by identifier can binary-search it. Lookups by code upper-case the
 * code, swap a retired code for its successor and then scan the table. A nation's name comes first
 * from the requested language's ICU data, then from English data, and finally from the bare region
 * code.
 */
#include "platform/geography.h"

#include <unicode/uloc.h>

#include <algorithm>
#include <iterator>

namespace Platform::Geography {

namespace {

// The nations of the system's geographical table. Locations without a
// region code of their own (atolls, dependencies counted under another
// code, retired states) are left out: a name is found by region code, so
// they could not be named. Svalbard stands for "SJ", which also covers
// Jan Mayen.
// clang-format off
constexpr Nation Nations[] = {
    { 2, "AG" }, { 3, "AF" }, { 4, "DZ" }, { 5, "AZ" }, { 6, "AL" }, { 7, "AM" },
    { 8, "AD" }, { 9, "AO" }, { 10, "AS" }, { 11, "AR" }, { 12, "AU" }, { 14, "AT" },
    { 17, "BH" }, { 18, "BB" }, { 19, "BW" }, { 20, "BM" }, { 21, "BE" }, { 22, "BS" },
    { 23, "BD" }, { 24, "BZ" }, { 25, "BA" }, { 26, "BO" }, { 27, "MM" }, { 28, "BJ" },
    { 29, "BY" }, { 30, "SB" }, { 32, "BR" }, { 34, "BT" }, { 35, "BG" }, { 37, "BN" },
    { 38, "BI" }, { 39, "CA" }, { 40, "KH" }, { 41, "TD" }, { 42, "LK" }, { 43, "CG" },
    { 44, "CD" }, { 45, "CN" }, { 46, "CL" }, { 49, "CM" }, { 50, "KM" }, { 51, "CO" },
    { 54, "CR" }, { 55, "CF" }, { 56, "CU" }, { 57, "CV" }, { 59, "CY" }, { 61, "DK" },
    { 62, "DJ" }, { 63, "DM" }, { 65, "DO" }, { 66, "EC" }, { 67, "EG" }, { 68, "IE" },
    { 69, "GQ" }, { 70, "EE" }, { 71, "ER" }, { 72, "SV" }, { 73, "ET" }, { 75, "CZ" },
    { 77, "FI" }, { 78, "FJ" }, { 80, "FM" }, { 81, "FO" }, { 84, "FR" }, { 86, "GM" },
    { 87, "GA" }, { 88, "GE" }, { 89, "GH" }, { 90, "GI" }, { 91, "GD" }, { 93, "GL" },
    { 94, "DE" }, { 98, "GR" }, { 99, "GT" }, { 100, "GN" }, { 101, "GY" }, { 103, "HT" },
    { 104, "HK" }, { 106, "HN" }, { 108, "HR" }, { 109, "HU" }, { 110, "IS" }, { 111, "ID" },
    { 113, "IN" }, { 114, "IO" }, { 116, "IR" }, { 117, "IL" }, { 118, "IT" }, { 119, "CI" },
    { 121, "IQ" }, { 122, "JP" }, { 124, "JM" }, { 126, "JO" }, { 129, "KE" }, { 130, "KG" },
    { 131, "KP" }, { 133, "KI" }, { 134, "KR" }, { 136, "KW" }, { 137, "KZ" }, { 138, "LA" },
    { 139, "LB" }, { 140, "LV" }, { 141, "LT" }, { 142, "LR" }, { 143, "SK" }, { 145, "LI" },
    { 146, "LS" }, { 147, "LU" }, { 148, "LY" }, { 149, "MG" }, { 151, "MO" }, { 152, "MD" },
    { 154, "MN" }, { 156, "MW" }, { 157, "ML" }, { 158, "MC" }, { 159, "MA" }, { 160, "MU" },
    { 162, "MR" }, { 163, "MT" }, { 164, "OM" }, { 165, "MV" }, { 166, "MX" }, { 167, "MY" },
    { 168, "MZ" }, { 173, "NE" }, { 174, "VU" }, { 175, "NG" }, { 176, "NL" }, { 177, "NO" },
    { 178, "NP" }, { 180, "NR" }, { 181, "SR" }, { 182, "NI" }, { 183, "NZ" }, { 184, "PS" },
    { 185, "PY" }, { 187, "PE" }, { 190, "PK" }, { 191, "PL" }, { 192, "PA" }, { 193, "PT" },
    { 194, "PG" }, { 195, "PW" }, { 196, "GW" }, { 197, "QA" }, { 198, "RE" }, { 199, "MH" },
    { 200, "RO" }, { 201, "PH" }, { 202, "PR" }, { 203, "RU" }, { 204, "RW" }, { 205, "SA" },
    { 206, "PM" }, { 207, "KN" }, { 208, "SC" }, { 209, "ZA" }, { 210, "SN" }, { 212, "SI" },
    { 213, "SL" }, { 214, "SM" }, { 215, "SG" }, { 216, "SO" }, { 217, "ES" }, { 218, "LC" },
    { 219, "SD" }, { 220, "SJ" }, { 221, "SE" }, { 222, "SY" }, { 223, "CH" }, { 224, "AE" },
    { 225, "TT" }, { 227, "TH" }, { 228, "TJ" }, { 231, "TO" }, { 232, "TG" }, { 233, "ST" },
    { 234, "TN" }, { 235, "TR" }, { 236, "TV" }, { 237, "TW" }, { 238, "TM" }, { 239, "TZ" },
    { 240, "UG" }, { 241, "UA" }, { 242, "GB" }, { 244, "US" }, { 245, "BF" }, { 246, "UY" },
    { 247, "UZ" }, { 248, "VC" }, { 249, "VE" }, { 251, "VN" }, { 252, "VI" }, { 253, "VA" },
    { 254, "NA" }, { 257, "EH" }, { 259, "WS" }, { 260, "SZ" }, { 261, "YE" }, { 263, "ZM" },
    { 264, "ZW" }, { 270, "ME" }, { 271, "RS" }, { 273, "CW" }, { 276, "SS" }, { 300, "AI" },
    { 301, "AQ" }, { 302, "AW" }, { 306, "BV" }, { 307, "KY" }, { 309, "CX" }, { 311, "CC" },
    { 312, "CK" }, { 315, "FK" }, { 317, "GF" }, { 318, "PF" }, { 319, "TF" }, { 321, "GP" },
    { 322, "GU" }, { 324, "GG" }, { 325, "HM" }, { 328, "JE" }, { 330, "MQ" }, { 331, "YT" },
    { 332, "MS" }, { 334, "NC" }, { 335, "NU" }, { 336, "NF" }, { 337, "MP" }, { 339, "PN" },
    { 342, "GS" }, { 343, "SH" }, { 347, "TK" }, { 349, "TC" }, { 351, "VG" }, { 352, "WF" },
    { 15126, "IM" }, { 19618, "MK" }, { 30967, "SX" }, { 31706, "MF" }, { 7299303, "TL" },
    { 9914689, "XK" }, { 10028789, "AX" }, { 161832015, "BL" }, { 161832256, "UM" },
    { 161832258, "BQ" },
};
// clang-format on

constexpr bool inIdentifierOrder()
{
    // Each identifier must be strictly greater than the one before it, so duplicates fail too; the
    // binary search in nationById depends on this order.
    for (std::size_t i = 1; i < std::size(Nations); ++i) {
        if (Nations[i - 1].geoId >= Nations[i].geoId)
            return false;
    }
    return true;
}
// A table edit that breaks the order stops the build instead of making identifier lookups silently
// miss entries.
static_assert(inIdentifierOrder());

// Retired region codes still found in locale names, and what replaced them.
constexpr struct
{
    const char *retired;
    const char *successor;
} RetiredRegions[] = {
    {"CS", "RS"}, // Serbia and Montenegro
};

// lower_bound returns the first entry whose identifier is not below geoId. For example, 12 lands
// on {12, "AU"} and matches, while 13 lands on {14, "AT"}, does not match, and gives nullptr.
const Nation *nationById(int geoId)
{
    const auto found = std::lower_bound(std::begin(Nations), std::end(Nations), geoId,
                                        [](const Nation &nation, int id) { return nation.geoId < id; });
    // The end check covers identifiers above the last entry, where lower_bound returns the end of
    // the array.
    return found != std::end(Nations) && found->geoId == geoId ? found : nullptr;
}

// ICU's name for a language tag; empty when ICU cannot read it.
QByteArray icuLocale(const QString &language)
{
    QByteArray tag = language.toLatin1();
    // POSIX-style tags such as "de_DE" become "de-DE", the hyphenated form that
    // uloc_forLanguageTag parses.
    tag.replace('_', '-');
    char id[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_forLanguageTag(tag.constData(), id, sizeof id, nullptr, &status);
    // U_STRING_NOT_TERMINATED_WARNING means the result filled the whole buffer with no terminator,
    // so it is rejected like an error. The empty result makes nationName fall through to English.
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0)
        return {};
    return QByteArray(id, length);
}

// ICU's name of a region in one language; empty when that language's data
// has none (ICU then answers from its root data with the bare code).
QString icuRegionName(const char *region, const QByteArray &displayLocale)
{
    // An empty display locale is refused here, so an unreadable language goes straight to the
    // English attempt.
    if (displayLocale.isEmpty())
        return {};
    // "und_" gives a locale with an undetermined language and only a region, such as "und_FR", so
    // ICU names just the country part.
    const QByteArray regionLocale = QByteArrayLiteral("und_") + region;
    UChar name[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getDisplayCountry(regionLocale.constData(), displayLocale.constData(), name,
                                                  int32_t(std::size(name)), &status);
    // U_USING_DEFAULT_WARNING marks an answer taken from fallback data, not the requested
    // language's data. It counts as no name, so the caller can try English next.
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || status == U_STRING_NOT_TERMINATED_WARNING
        || length <= 0)
        return {};
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(name), length);
    // ICU echoing the code itself (for example "SJ") also counts as no name.
    return text == QLatin1String(region) ? QString() : text;
}

} // namespace

std::span<const Nation> nations()
{
    // The span views the static table, so it stays valid for the whole program and is sorted by
    // identifier.
    return Nations;
}

int geoIdForRegion(QStringView region)
{
    // Matching ignores case: "de" and "De" both become "DE".
    QString code = region.toString().toUpper();
    for (const auto &entry : RetiredRegions) {
        // A retired code is replaced before the table search. For example, "cs" becomes "CS", then
        // "RS", which is found with identifier 271.
        if (code == QLatin1String(entry.retired))
            code = QLatin1String(entry.successor);
    }
    // A linear scan is used because the table is ordered by identifier, not by code.
    for (const Nation &nation : Nations) {
        if (code == QLatin1String(nation.region))
            return nation.geoId;
    }
    return GeoIdNotAvailable;
}

QString regionForGeoId(int geoId)
{
    const Nation *nation = nationById(geoId);
    return nation ? QString::fromLatin1(nation->region) : QString();
}

// For example, with language "de_DE" the tag "de-DE" gives ICU locale "de_DE" and the German name.
// Without one, the English name is used, and failing that "DE". Unknown identifiers give an empty
// string.
QString nationName(int geoId, const QString &language)
{
    const Nation *nation = nationById(geoId);
    if (!nation)
        return {};
    const QString name = icuRegionName(nation->region, icuLocale(language));
    if (!name.isEmpty())
        return name;
    const QString english = icuRegionName(nation->region, QByteArrayLiteral("en"));
    return english.isEmpty() ? QString::fromLatin1(nation->region) : english;
}

} // namespace Platform::Geography
