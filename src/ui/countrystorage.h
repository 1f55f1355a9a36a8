#pragma once

#include <QString>

// Where the installation's one-time choice of country or region is kept,
// for the launcher and for the sibling video product. Countries are Windows
// geographical identifiers in decimal; "244", the United States, is the
// country where membership services are offered.
namespace CountryStorage {

inline constexpr char MembershipCountry[] = "244";

// The marker folders in the machine-wide application-data folder:
// .../Velmor/Ombrex Dravia/9.0 and .../Velmor/Kinetra Dravia/9.0.
QString markerFolder();
QString videoMarkerFolder();

// The stored countries; empty when none was chosen yet. The launcher's is
// "Country" in its INI file, the video product's the value "Country" of its
// machine-wide registry key.
QString storedCountry();
QString storedVideoCountry();

// Stores a choice: the launcher's in its INI file, the video product's in
// its "Country.txt"; then, in the product's marker folder, "dms.txt" exists
// exactly when the country is the membership country, and "decision.txt"
// records that the decision was made. Files that cannot be written are
// passed over: the decision must not stop the launcher.
void storeCountry(const QString &geoId);
void storeVideoCountry(const QString &geoId);

} // namespace CountryStorage

// Whether the launcher's stored country is the one where membership
// services are offered.
bool IsMembershipCountry();
