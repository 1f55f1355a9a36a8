#pragma once

#include <QString>
#include <QStringView>

#include <span>

namespace Platform {

// The system's geographical locations: every nation with its Windows
// geographical identifier (GEOID, 244 for the United States), which is what
// the launcher stores, and its name in a language of the user's choice.
namespace Geography {

// What the system answers for a location it does not know.
inline constexpr int GeoIdNotAvailable = -1;

struct Nation
{
    int geoId;
    const char *region; // ISO 3166-1 alpha-2, upper case
};

// Every nation, in identifier order; each region code appears once.
std::span<const Nation> nations();

// The identifier of a nation by its region code ("US", "de"; case is
// ignored). Retired codes that locale names still carry stand for their
// successor ("CS" for Serbia). GeoIdNotAvailable for anything else.
int geoIdForRegion(QStringView region);

// The region code of an identifier; empty when it names no nation.
QString regionForGeoId(int geoId);

// The nation's name in a language given as a language tag ("de-DE", "fr",
// "pt_BR"), from the platform's locale data; in English when that language
// has no name for it. Empty for an identifier that names no nation.
QString nationName(int geoId, const QString &language);

} // namespace Geography
} // namespace Platform
