/*
 * Checks the nation table behind Geography from both sides: region codes map to numeric
 * identifiers and back, every region ICU reports as current has an entry, and identifiers map to
 * names in a requested language. Each data function fills columns that its test slot fetches row
 * by row. tableIsConsistent walks nations() once and checks both lookups for each entry.
 * coversEveryCurrentRegion compares the table with the list ICU returns at run time, so a newer
 * ICU can make it fail.
 */
#include "platform/geography.h"

#include <QSet>
#include <QTest>

#include <unicode/uloc.h>

using namespace Platform;

// The nations table, the region lookups used for the preselection and the
// names shown to the user.
class tst_Geography : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void regionToIdentifier_data();
    void regionToIdentifier();
    void tableIsConsistent();
    void coversEveryCurrentRegion();
    void namesInTheUsersLanguage_data();
    void namesInTheUsersLanguage();
};

void tst_Geography::regionToIdentifier_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<int>("geoId");
    QTest::newRow("United States") << "US" << 244;
    QTest::newRow("Germany") << "DE" << 94;
    QTest::newRow("France") << "FR" << 84;
    QTest::newRow("Japan") << "JP" << 122;
    QTest::newRow("United Kingdom") << "GB" << 242;
    QTest::newRow("Canada") << "CA" << 39;
    QTest::newRow("Brazil") << "BR" << 32;
    QTest::newRow("Taiwan") << "TW" << 237;
    QTest::newRow("North Macedonia") << "MK" << 19618;
    QTest::newRow("Timor-Leste") << "TL" << 7299303;
    QTest::newRow("Saint Martin") << "MF" << 31706;
    // Lookup accepts lower case; the reverse check in regionToIdentifier compares against the
    // upper-cased code.
    QTest::newRow("lower case") << "us" << 244;
    // CS still resolves to an identifier, but coversEveryCurrentRegion keeps retired codes out of
    // nations(), so regionToIdentifier skips the reverse lookup for this row.
    QTest::newRow("retired Serbia and Montenegro") << "CS" << 271;
    QTest::newRow("Caribbean is no nation") << "CB" << Geography::GeoIdNotAvailable;
    QTest::newRow("unassigned") << "ZZ" << Geography::GeoIdNotAvailable;
    // Empty, three-letter and unassigned codes all give GeoIdNotAvailable rather than a partial
    // match.
    QTest::newRow("empty") << "" << Geography::GeoIdNotAvailable;
    QTest::newRow("three letters") << "USA" << Geography::GeoIdNotAvailable;
}

void tst_Geography::regionToIdentifier()
{
    QFETCH(QString, region);
    QFETCH(int, geoId);
    QCOMPARE(Geography::geoIdForRegion(region), geoId);
    // Rows without an identifier have nothing to map back. For a row like "us" the reverse lookup
    // must give "US".
    if (geoId != Geography::GeoIdNotAvailable && region != "CS")
        QCOMPARE(Geography::regionForGeoId(geoId), region.toUpper());
}

void tst_Geography::tableIsConsistent()
{
    QSet<QString> regions;
    QSet<int> ids;
    for (const Geography::Nation &nation : Geography::nations()) {
        const QString region = QString::fromLatin1(nation.region);
        // Every code is exactly two upper-case letters. Passing the code as the message makes a
        // failure name its entry.
        QVERIFY2(region.size() == 2 && region == region.toUpper(), nation.region);
        // The sets hold what earlier entries used, so a repeated code or identifier is caught at
        // its second appearance.
        QVERIFY2(!regions.contains(region), nation.region);
        QVERIFY2(!ids.contains(nation.geoId), nation.region);
        regions.insert(region);
        ids.insert(nation.geoId);
        // Each entry must survive a round trip in both directions, so duplicates cannot hide
        // behind one lookup.
        QCOMPARE(Geography::geoIdForRegion(region), nation.geoId);
        QCOMPARE(Geography::regionForGeoId(nation.geoId), region);
    }
    // An identifier with no entry gives an empty string, not a default name.
    QCOMPARE(Geography::regionForGeoId(1), QString());
}

void tst_Geography::coversEveryCurrentRegion()
{
    // ICU lists the region codes in current use: every one must be a
    // nation, and no nation may carry a retired code. Three of ICU's codes
    // are reserved for parts of other nations and have no location of their own.
    const QSet<QString> partsOfNations = {"DG", "EA", "IC"};
    QSet<QString> current;
    // uloc_getISOCountries returns a null-terminated array of C strings, so the loop ends at the
    // first null pointer.
    for (const char *const *code = uloc_getISOCountries(); *code; ++code) {
        const QString region = QString::fromLatin1(*code);
        current.insert(region);
        // The three excluded codes are still added to current, so only the first check skips them.
        if (!partsOfNations.contains(region))
            QVERIFY2(Geography::geoIdForRegion(region) != Geography::GeoIdNotAvailable, *code);
    }
    // Any table code that ICU does not list counts as retired and fails.
    for (const Geography::Nation &nation : Geography::nations())
        QVERIFY2(current.contains(QString::fromLatin1(nation.region)), nation.region);
}

void tst_Geography::namesInTheUsersLanguage_data()
{
    QTest::addColumn<int>("geoId");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name");
    QTest::newRow("German") << 94 << "de"
                            << "Deutschland";
    // Both a region-qualified tag and the underscore form must still find the language.
    QTest::newRow("tag with region") << 244 << "fr-FR" << u"États-Unis"_qs;
    QTest::newRow("POSIX-style name") << 122 << "ja_JP" << u"日本"_qs;
    QTest::newRow("English") << 242 << "en-US"
                             << "United Kingdom";
    QTest::newRow("user-assigned code") << 9914689 << "en"
                                        << "Kosovo";
    // An unknown or empty language gives the English name instead of failing.
    QTest::newRow("unknown language falls back to English") << 94 << "xx"
                                                            << "Germany";
    QTest::newRow("no language falls back to English") << 84 << ""
                                                       << "France";
    // An unknown identifier gives an empty name in any language.
    QTest::newRow("no such nation") << 1 << "en"
                                    << "";
}

void tst_Geography::namesInTheUsersLanguage()
{
    QFETCH(int, geoId);
    QFETCH(QString, language);
    QFETCH(QString, name);
    QCOMPARE(Geography::nationName(geoId, language), name);
}

QTEST_GUILESS_MAIN(tst_Geography)
#include "tst_geography.moc"
