/*
 * Checks binary dictionary reading and writing. Hand-built files of versions 1.0, 1.5 and 2.x,
 * made with DictionaryBytes and buildVersion2, are passed through readBytes and compared with
 * expected maps via entriesOf. Writer output from WriteZStringDictionary is read back for round
 * trips. Several tests read more than one file into the same ZStringDictionary to check that later
 * segments append, replace keys, or are refused when their base index is wrong. Text-format input
 * followed by a binary file is checked the same way.
 */
#include "dictionarybytes.h"
#include "dictionarytestutil.h"

#include "localization/dictionarywriter.h"

#include <QBuffer>
#include <QTest>

using namespace tekvane_private;

namespace {

// Holds non-Latin-1 values, an empty value and two keys that differ only in case, so tests also
// check that empty values survive and that keys are compared exactly.
const QList<HandEntry> SampleEntries{
    {"/PtZString/Cancel", QStringLiteral("Abbrechen")},
    {"/PtMainWindow/Close", QStringLiteral("Schlie\u00dfen")},
    {"/WelcomeWidget/WelcomeTo", QStringLiteral("\u3088\u3046\u3053\u305d")},
    {"/Empty", QString()},
    {"/Case", QStringLiteral("lower")},
    {"/CASE", QStringLiteral("upper")},
};

// Turns a hand-built list into the map shape entriesOf returns. A later duplicate key would
// overwrite an earlier one, but SampleEntries has none.
Entries asEntries(const QList<HandEntry> &list)
{
    Entries entries;
    for (const HandEntry &entry : list)
        entries.insert(entry.key, entry.value);
    return entries;
}

// Serialises into memory. On failure it only warns and returns whatever reached the buffer, so the
// caller's later read or comparison is what fails the test.
QByteArray written(const ZStringDictionary &dictionary, const DictionaryWriteOptions &options)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!WriteZStringDictionary(dictionary, &buffer, options, &error))
        qWarning() << error;
    return buffer.data();
}

} // namespace

class tst_BinaryDictionary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void version2BothByteOrders_data();
    void version2BothByteOrders();
    void writerRoundTrip_data();
    void writerRoundTrip();
    void writerTwinsDifferOnlyInOrder();
    void writerRefusesOversizedEntries();
    void writerRefusesKeylessEntries();
    void version10();
    void version15();
    void unsupportedVersions_data();
    void unsupportedVersions();
    void version20HasNoFlagsByte();
    void keylessSegmentIsReachableByIndex();
    void extraDataIsCarried();
    void secondSegmentAppendsAndReplaces();
    void segmentWithWrongBaseIsRefused();
    void textThenBinaryKeepsBoth();
};

void tst_BinaryDictionary::version2BothByteOrders_data()
{
    QTest::addColumn<bool>("bigEndian");
    // buildVersion2 sets the flags byte to 1 only when the file's order differs from the host's,
    // so these row names hold on a little-endian host.
    QTest::newRow("little-endian, flag clear") << false;
    QTest::newRow("big-endian, flag set") << true;
}

void tst_BinaryDictionary::version2BothByteOrders()
{
    QFETCH(bool, bigEndian);
    Version2Layout layout;
    layout.bigEndian = bigEndian;
    ZStringDictionary dictionary;
    readBytes(dictionary, buildVersion2(SampleEntries, layout));
    QVERIFY(dictionary.isValid());
    QCOMPARE(entriesOf(dictionary), asEntries(SampleEntries));
    QCOMPARE(dictionary.find("/PtZString/Cancel")->toString(), QStringLiteral("Abbrechen"));
    // A lowercase "c" must not match "/PtZString/Cancel": lookup is case-sensitive.
    QVERIFY(!dictionary.find("/PtZString/cancel"));
    QCOMPARE(dictionary.majorVersion(), uint8_t(2));
    // The default Version2Layout writes minor 7.
    QCOMPARE(dictionary.minorVersion(), uint8_t(7));
    QCOMPARE(dictionary.localeName(), std::optional<QByteArray>("de_DE"));
}

void tst_BinaryDictionary::writerRoundTrip_data()
{
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<QByteArray>("localeName");
    QTest::newRow("little-endian, default locale name") << false << QByteArray("en_US");
    QTest::newRow("big-endian, own locale name") << true << QByteArray("ja_jp");
}

void tst_BinaryDictionary::writerRoundTrip()
{
    QFETCH(bool, bigEndian);
    QFETCH(QByteArray, localeName);
    ZStringDictionary source;
    for (const HandEntry &entry : SampleEntries)
        QVERIFY(source.setEntry(entry.key, entry.value));
    // The explicit length 6 keeps the raw bytes 0x01 and 0xff followed by " key", so keys outside
    // ASCII must round-trip unchanged.
    source.setEntry(QByteArray("\x01\xff key", 6), QStringLiteral("bytes"));
    DictionaryWriteOptions options;
    options.bigEndian = bigEndian;
    // The locale option is left unset for the en_US row, so that row expects the writer's default
    // locale name to read back as "en_US".
    if (localeName != "en_US")
        options.localeName = localeName;

    ZStringDictionary loaded;
    readBytes(loaded, written(source, options));
    QVERIFY(loaded.isValid());
    QCOMPARE(entriesOf(loaded), entriesOf(source));
    QCOMPARE(loaded.localeName(), std::optional<QByteArray>(localeName));
    QCOMPARE(loaded.minorVersion(), uint8_t(7));
}

void tst_BinaryDictionary::writerTwinsDifferOnlyInOrder()
{
    ZStringDictionary source;
    for (const HandEntry &entry : SampleEntries)
        source.setEntry(entry.key, entry.value);
    DictionaryWriteOptions big;
    big.bigEndian = true;
    const QByteArray little = written(source, {});
    const QByteArray twin = written(source, big);
    QCOMPARE(twin.size(), little.size());
    // The 21-byte magic plus the three version bytes (2, 7, encoding 0) fill offsets 0 to 23, so
    // offset 24 is the flags byte.
    QCOMPARE(little.left(24), QByteArray("ZString Binary Format\x02\x07\x00", 24));
    QCOMPARE(int(little.at(24)), 0);
    QCOMPARE(int(twin.at(24)), 1);
    QVERIFY(twin != little);
    // The locale name's length is the first number after the flags byte.
    QCOMPARE(little.mid(25, 4), QByteArray("\x05\x00\x00\x00", 4));
    QCOMPARE(twin.mid(25, 4), QByteArray("\x00\x00\x00\x05", 4));
}

void tst_BinaryDictionary::writerRefusesOversizedEntries()
{
    ZStringDictionary source;
    // Value lengths are stored in bytes as u16. 40000 units would need 80000 bytes and are
    // refused. 32767 units take 65534 bytes and fit.
    QVERIFY(!source.setEntry("/Long", QString(40000, QLatin1Char('x'))));
    QVERIFY(source.setEntry("/Fits", QString(32767, QLatin1Char('x'))));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    QVERIFY(WriteZStringDictionary(source, &buffer, {}, &error));
    ZStringDictionary loaded;
    readBytes(loaded, buffer.data());
    QCOMPARE(loaded.find("/Fits")->size(), 32767);
}

// A keyless entry (a text line "$$$=x") would make a file that does not
// read back as a dictionary: the writer says so instead.
void tst_BinaryDictionary::writerRefusesKeylessEntries()
{
    ZStringDictionary source;
    QVERIFY(source.setEntry("/A", QStringLiteral("a")));
    // setEntry accepts an empty key; the refusal happens only when the dictionary is written.
    QVERIFY(source.setEntry("", QStringLiteral("x")));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    QVERIFY(!WriteZStringDictionary(source, &buffer, {}, &error));
    QCOMPARE(error, QStringLiteral("an entry has no key"));
}

void tst_BinaryDictionary::version10()
{
    // Two records: the first marks where entries start, the second where
    // its bucket's entries end.
    const QByteArray utf16Value("O\0K\0", 4);
    DictionaryBytes file;
    // The u16 after the header is the record count, 2.
    file.header(1, 0, 0).u16(2);
    // 21 magic bytes, 3 version bytes, the 2-byte count and two 6-byte records (u16 plus u32) give
    // start = 38.
    const uint32_t start = 21 + 3 + 2 + 12;
    // Each entry is two u32 lengths (8), a 2-byte key and a 4-byte UTF-16 value. That is 14 bytes
    // each, so end = 38 + 28 = 66, the end of the file.
    const uint32_t end = start + (8 + 2 + 4) + (8 + 2 + 4);
    file.u16(0).u32(start).u16(5).u32(end);
    file.u32(2).bytes("/A").u32(4).bytes(utf16Value);
    file.u32(2).bytes("/B").u32(4).bytes(QByteArray("N\0o\0", 4));
    ZStringDictionary dictionary;
    readBytes(dictionary, file.result());
    QVERIFY(dictionary.isValid());
    QCOMPARE(entriesOf(dictionary), (Entries{{"/A", "OK"}, {"/B", "No"}}));
    QCOMPARE(dictionary.majorVersion(), uint8_t(1));
    QCOMPARE(dictionary.minorVersion(), uint8_t(0));
}

void tst_BinaryDictionary::version15()
{
    // Two buckets holding one and two entries; values in UTF-8.
    DictionaryBytes file;
    file.header(1, 5, 1).u32(2).u32(2).u32(6);
    file.u32(2).u32(2).u32(2).u32(6).u32(2).u32(0);
    file.u16(7).u16(9);
    // Key and value bytes sit back to back, so "/Ahi" yields key "/A" with value "hi", and "/C" is
    // left with an empty value.
    file.bytes("/Ahi").bytes("/B\xc3\xa4\xc3\xb6\xc3\xbc").bytes("/C");
    ZStringDictionary dictionary;
    readBytes(dictionary, file.result());
    QVERIFY(dictionary.isValid());
    QCOMPARE(entriesOf(dictionary), (Entries{{"/A", "hi"}, {"/B", "\u00e4\u00f6\u00fc"}, {"/C", ""}}));
    QCOMPARE(dictionary.minorVersion(), uint8_t(5));
}

void tst_BinaryDictionary::unsupportedVersions_data()
{
    QTest::addColumn<QByteArray>("file");
    // Each row is a header the reader must reject: majors 3 and 0, minor 3 under major 1, and
    // minor 128 under major 2.
    QTest::newRow("major 3") << DictionaryBytes().header(3, 0, 0).u8(0).u32(0).result();
    QTest::newRow("major 0") << DictionaryBytes().header(0, 0, 0).result();
    QTest::newRow("version 1.3") << DictionaryBytes().header(1, 3, 0).u16(0).result();
    QTest::newRow("version 2.128") << DictionaryBytes().header(2, 128, 0).u8(0).u32(0).result();
}

void tst_BinaryDictionary::unsupportedVersions()
{
    QFETCH(QByteArray, file);
    ZStringDictionary dictionary;
    readBytes(dictionary, file);
    // A rejected file must leave no entries behind and must reset the reported major version to 0.
    QCOMPARE(dictionary.count(), 0);
    QVERIFY(!dictionary.isValid());
    QCOMPARE(dictionary.majorVersion(), uint8_t(0));
}

void tst_BinaryDictionary::version20HasNoFlagsByte()
{
    Version2Layout layout;
    // With minor 0, buildVersion2 omits the flags byte, so the reader must not expect one for
    // version 2.0.
    layout.minor = 0;
    ZStringDictionary dictionary;
    readBytes(dictionary, buildVersion2(SampleEntries, layout));
    QVERIFY(dictionary.isValid());
    QCOMPARE(entriesOf(dictionary), asEntries(SampleEntries));
    // Whatever minor the file had, the content now counts as 2.7.
    QCOMPARE(dictionary.minorVersion(), uint8_t(7));
}

void tst_BinaryDictionary::keylessSegmentIsReachableByIndex()
{
    DictionaryBytes file;
    file.header(2, 7, 0).u8(0).u32(0);
    // Segment marker 'N' means no keys are stored; two entries.
    file.u32(0).u8('N').u32(2).u32(2).u32(0);
    // Value offsets 0 and 4 with lengths of 4 bytes each split the 8 bytes of "abcd" into "ab" and
    // "cd".
    file.u32(8).u32(0).u32(4).u16(4).u16(4).units(QStringLiteral("abcd")).u32(0);
    ZStringDictionary dictionary;
    readBytes(dictionary, file.result());
    QVERIFY(dictionary.isValid());
    QCOMPARE(dictionary.count(), 2);
    QByteArray key;
    QString value;
    QVERIFY(dictionary.entryAt(1, &key, &value));
    QCOMPARE(value, QStringLiteral("cd"));
    QVERIFY(key.isEmpty());
    // Index 2 equals the count of 2 and is refused.
    QVERIFY(!dictionary.entryAt(2, &key, &value));
    // Without keys there is nothing a lookup could match.
    QVERIFY(!dictionary.find(""));
}

void tst_BinaryDictionary::extraDataIsCarried()
{
    DictionaryBytes file;
    file.header(2, 7, 0).u8(0).u32(0);
    file.u32(0).u8('Y').u32(1).u32(1).u32(1).u32(2).u32(2);
    file.u32(0).u16(2).u32(0).u16(2).bytes("/A").units(QStringLiteral("a"));
    file.u16(uint16_t(DictionaryHash("/A"))).u32(1).u32(0);
    // Where buildVersion2 writes a zero, this file writes an extra-data block ending in the
    // six-byte UTF-16 text "xyz". forEachEntry hands that text out as its third argument.
    file.u32(1).u32(6).u32(0).u32(0).u16(6).units(QStringLiteral("xyz"));
    ZStringDictionary dictionary;
    readBytes(dictionary, file.result());
    QVERIFY(dictionary.isValid());
    QString extra;
    dictionary.forEachEntry([&extra](QByteArrayView, QStringView, QStringView e) { extra = e.toString(); });
    QCOMPARE(extra, QStringLiteral("xyz"));

    ZStringDictionary copy;
    // Writing and reading again must keep the extra data, not just the entries.
    readBytes(copy, written(dictionary, {}));
    extra.clear();
    copy.forEachEntry([&extra](QByteArrayView, QStringView, QStringView e) { extra = e.toString(); });
    QCOMPARE(extra, QStringLiteral("xyz"));
}

void tst_BinaryDictionary::secondSegmentAppendsAndReplaces()
{
    ZStringDictionary dictionary;
    readBytes(dictionary, buildVersion2({{"/A", "1"}, {"/B", "2"}}));
    readBytes(dictionary, buildVersion2({{"/B", "zwei"}, {"/C", "3"}}));
    QVERIFY(dictionary.isValid());
    QCOMPARE(entriesOf(dictionary), (Entries{{"/A", "1"}, {"/B", "zwei"}, {"/C", "3"}}));
    // entryTotal counts the records of both segments (2 + 2 = 4), while count gives the 3 distinct
    // keys left after "/B" is replaced.
    QCOMPARE(dictionary.entryTotal(), uint32_t(4));
    QCOMPARE(dictionary.count(), 3);
}

void tst_BinaryDictionary::segmentWithWrongBaseIsRefused()
{
    ZStringDictionary dictionary;
    readBytes(dictionary, buildVersion2({{"/A", "1"}, {"/B", "2"}}));
    Version2Layout following;
    // Base index 2 equals the number of entries already held, so this segment follows on and is
    // accepted.
    following.baseIndex = 2;
    readBytes(dictionary, buildVersion2({{"/C", "3"}}, following));
    QVERIFY(dictionary.isValid());
    Version2Layout wrong;
    wrong.baseIndex = 7;
    readBytes(dictionary, buildVersion2({{"/D", "4"}}, wrong));
    // A segment with base 7 leaves a gap after 3 entries. It marks the dictionary invalid, adds
    // nothing from "/D" and keeps the earlier entries.
    QVERIFY(!dictionary.isValid());
    QCOMPARE(entriesOf(dictionary), (Entries{{"/A", "1"}, {"/B", "2"}, {"/C", "3"}}));
}

void tst_BinaryDictionary::textThenBinaryKeepsBoth()
{
    ZStringDictionary dictionary;
    // Text-format lines "$$$key=value" are read into the same dictionary before the binary file.
    readBytes(dictionary, "$$$/T=text\n$$$/A=old\n");
    readBytes(dictionary, buildVersion2({{"/A", "new"}}));
    // The binary segment replaces "/A" and keeps "/T" from the text input.
    QCOMPARE(entriesOf(dictionary), (Entries{{"/T", "text"}, {"/A", "new"}}));
    // Entries set at run time must still work after both kinds of input.
    QVERIFY(dictionary.setEntry("/R", QStringLiteral("run time")));
    QCOMPARE(dictionary.find("/R")->toString(), QStringLiteral("run time"));
}

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(tst_BinaryDictionary)
#include "tst_binarydictionary.moc"
