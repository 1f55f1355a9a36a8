/*
 * Reads and stores the installation's country choice for the launcher and for the video product,
 * and writes the marker files that go with it. The launcher's country is read from and written to
 * its INI file. The video product's country is read from its machine-wide settings key, but its
 * choice is written to a "Country.txt" file in its marker folder. Both store functions then go
 * through the same marker step, so the two products get the same dms.txt/decision.txt rule.
 */
#include "ui/countrystorage.h"

#include "platform/machinepaths.h"
#include "platform/virtualstore.h"
#include "settings/inifile.h"
#include "settings/productinfo.h"
#include "settings/ptsettings.h"

#include <QDir>
#include <QFile>

namespace CountryStorage {

namespace {

// Section and key of the launcher's INI entry; the same key name is read from the video product's
// settings.
const QString InformationSection = QStringLiteral("ZAVInformation");
const QString CountryKey = QStringLiteral("Country");
// The product folder name used for the video product's marker folder.
const QString VideoProductName = QStringLiteral("Kinetra Dravia");
// The video product's machine-wide settings key, one key per fixed version.
const QString VideoSettingsPath
    = QStringLiteral("software\\velmor\\kinetra dravia\\") + QLatin1String(ProductInfo::FixedVersion);

// The folder for a product is the vendor folder under the machine-wide application data, then the
// product name, then the fixed version, joined with forward slashes.
QString productMarkerFolder(const QString &product)
{
    return Platform::MachinePaths::commonAppData() + QLatin1String("/Velmor/") + product + QLatin1Char('/')
        + QLatin1String(ProductInfo::FixedVersion);
}

// Creates or empties a file; failures are for the caller to ignore.
void writeFile(const QString &path, const QByteArray &content)
{
    // Truncate makes an existing file empty before the content is written; empty content leaves a
    // zero-length file that only marks by existing.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

// The installer may not have made the folder; without it the markers
// would be lost while the stored country says the decision was made.
QDir createdFolder(const QString &folder)
{
    // mkpath makes every missing parent too, and its result is ignored like other write failures.
    QDir().mkpath(folder);
    return QDir(folder);
}

// Empty geoId, or any value other than the membership country, takes the remove branch.
void storeMarkers(const QDir &dir, const QString &geoId)
{
    // dms.txt follows the latest choice: a change away from the membership country removes a file
    // an earlier choice left.
    if (geoId == QLatin1String(MembershipCountry))
        writeFile(dir.filePath(QStringLiteral("dms.txt")), {});
    else
        QFile::remove(dir.filePath(QStringLiteral("dms.txt")));
    // decision.txt is written last, after dms.txt is in its final state.
    writeFile(dir.filePath(QStringLiteral("decision.txt")), {});
}

} // namespace

QString markerFolder()
{
    return productMarkerFolder(QLatin1String(ProductInfo::EditorProductName));
}

QString videoMarkerFolder()
{
    return productMarkerFolder(VideoProductName);
}

QString storedCountry()
{
    // ReadIni gives the empty string when no country was stored, which callers read as not chosen
    // yet.
    return IniFile(ProductInfo::IniFilePath()).ReadIni(InformationSection, CountryKey);
}

QString storedVideoCountry()
{
    PtSettingsLM settings(VideoSettingsPath);
    // Reads the video product's key, not the Country.txt that storeVideoCountry writes.
    return settings.value(CountryKey).toString();
}

void storeCountry(const QString &geoId)
{
    // The INI entry is written before the marker folder is made, so a failed folder does not lose
    // the stored country.
    IniFile(ProductInfo::IniFilePath()).WriteIni(InformationSection, CountryKey, geoId);
    storeMarkers(createdFolder(markerFolder()), geoId);
}

void storeVideoCountry(const QString &geoId)
{
    // The folder is made first because Country.txt and the markers all go into it.
    const QDir folder = createdFolder(videoMarkerFolder());
    writeFile(folder.filePath(QStringLiteral("Country.txt")), geoId.toUtf8());
    storeMarkers(folder, geoId);
}

} // namespace CountryStorage

bool IsMembershipCountry()
{
    // False when no country is stored, since the empty string never equals "244".
    return CountryStorage::storedCountry() == QLatin1String(CountryStorage::MembershipCountry);
}
