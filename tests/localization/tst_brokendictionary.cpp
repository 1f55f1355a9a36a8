/*
 * Checks that ZStringDictionary copes with damaged binary dictionaries. Files come from
 * DictionaryBytes or buildVersion2 and are then cut short, patched one field at a time, or given
 * random bytes before readBytes reads them. Each test compares what loads with the entries of the
 * intact file, so damage may lose entries but must not change one. Damaged files must also show up
 * through isValid and issues. patched and the Version2Offset values work on the little-endian
 * version 2 file of TwoEntries, while the 1.0 and 1.5 rows give their offsets as sums.
 */
#include "dictionarybytes.h"
#include "dictionarytestutil.h"

#include "localization/multibyteencoding.h"

#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

using namespace tekvane_private;

namespace {

// The two entries in every version 2 file here; the value checks later rely on their values being
// one and two units long.
const QList<HandEntry> TwoEntries{{"/A", QStringLiteral("x")}, {"/B", QStringLiteral("yy")}};

// Offsets into buildVersion2(TwoEntries), little-endian, locale "de_DE".
enum Version2Offset {
    LocaleLength = 25,
    KeysFlag = 38,
    EntryCount = 39,
    LiveCount = 43,
    RecordCount = 47,
    KeyBlobSize = 51,
    ValueBlobSize = 55,
    FirstKeyOffset = 59,
    SecondValueOffset = 75,
    SecondValueLength = 81,
    FirstBucketNumber = 93,
    FirstBucketCount = 97,
    FirstBucketIndex = 105,
    ExtraCount = 113,
};

// Takes the file by value and returns the changed copy, so one intact file can serve every row.
// Size 1 writes one byte, size 2 a little-endian uint16, and any other size a little-endian
// uint32, each at the given offset.
QByteArray patched(QByteArray file, int offset, int size, uint32_t value)
{
    if (size == 1)
        file[offset] = char(value);
    else if (size == 2)
        qToLittleEndian(uint16_t(value), file.data() + offset);
    else
        qToLittleEndian(value, file.data() + offset);
    return file;
}

QByteArray version10File()
{
    DictionaryBytes file;
    // The last u32 is the byte size of the three records that follow. Each record is 4 + 2 + 4 + 1
    // = 11 bytes (key length, "/A", value length, "v"), which gives 33.
    file.header(1, 0, 1).u16(2).u16(0).u32(0).u16(1).u32(3 * 11);
    for (const char *key : {"/A", "/B", "/C"})
        file.u32(2).bytes(key).u32(1).bytes("v");
    return file.result();
}

QByteArray version15File()
{
    DictionaryBytes file;
    // The u32(6) matches the six lengths written next: a key length of 2 and a value length of 1
    // for each of three entries. The bytes of those entries then follow together as "/Av/Bv/Cv".
    file.header(1, 5, 1).u32(1).u32(6);
    for (int i = 0; i < 3; ++i)
        file.u32(2).u32(1);
    file.u16(3).bytes("/Av/Bv/Cv");
    return file.result();
}

// The entries that lookups reach, among the keys of the intact file.
Entries reachable(const ZStringDictionary &dictionary, const QList<QByteArray> &keys)
{
    // Uses find for each listed key instead of walking the dictionary, so only what lookups return
    // counts, and keys the damaged dictionary lacks are left out.
    Entries entries;
    for (const QByteArray &key : keys) {
        if (const std::optional<QStringView> value = dictionary.find(key))
            entries.insert(key, value->toString());
    }
    return entries;
}

} // namespace

class tst_BrokenDictionary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SetDefaultMultibyteEncoding(MultibyteEncoding::Utf8); }
    void truncatedAtEveryByte_data();
    void truncatedAtEveryByte();
    void hostileFields_data();
    void hostileFields();
    void randomDamageNeverCrashes();
};

void tst_BrokenDictionary::truncatedAtEveryByte_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Entries>("full");
    QTest::addColumn<bool>("wholeOrNothing");

    Version2Layout big;
    big.bigEndian = true;
    const Entries two{{"/A", "x"}, {"/B", "yy"}};
    const Entries three{{"/A", "v"}, {"/B", "v"}, {"/C", "v"}};
    // wholeOrNothing is true only for the version 2 files, where any cut must load nothing; a cut
    // 1.0 or 1.5 file may keep the entries before the cut.
    QTest::newRow("version 2.7 little-endian") << buildVersion2(TwoEntries) << two << true;
    QTest::newRow("version 2.7 big-endian") << buildVersion2(TwoEntries, big) << two << true;
    QTest::newRow("version 1.0") << version10File() << three << false;
    QTest::newRow("version 1.5") << version15File() << three << false;
}

void tst_BrokenDictionary::truncatedAtEveryByte()
{
    QFETCH(QByteArray, file);
    QFETCH(Entries, full);
    QFETCH(bool, wholeOrNothing);

    // Reading the whole file first proves the builder made a valid file, so a failure inside the
    // loop comes from the cut alone.
    ZStringDictionary intact;
    readBytes(intact, file);
    QVERIFY(intact.isValid());
    QCOMPARE(entriesOf(intact), full);

    // Shorter than the magic the bytes are text; from the magic on, every
    // cut must load a part of the content (all or nothing for a segment)
    // and mark the dictionary invalid.
    for (qsizetype length = 21; length < file.size(); ++length) {
        // A fresh dictionary for each cut, so nothing loaded from a longer prefix carries over;
        // the loop stops one byte short of the intact length.
        ZStringDictionary dictionary;
        readBytes(dictionary, file.left(length));
        QVERIFY2(!dictionary.isValid(), qPrintable(QStringLiteral("cut at %1").arg(length)));
        const Entries loaded = entriesOf(dictionary);
        // Each loaded entry must equal its intact value; full.value returns an empty string for a
        // key the intact file lacks, so a new key fails here unless its value is empty.
        for (auto it = loaded.cbegin(); it != loaded.cend(); ++it)
            QCOMPARE(full.value(it.key()), it.value());
        if (wholeOrNothing)
            QVERIFY(loaded.isEmpty());
    }
}

void tst_BrokenDictionary::hostileFields_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Entries>("expected");

    const QByteArray v2 = buildVersion2(TwoEntries);
    const Entries onlyA{{"/A", "x"}};
    const Entries onlyB{{"/B", "yy"}};
    const Entries both{{"/A", "x"}, {"/B", "yy"}};
    // Rows down to "extra data count absurd" damage a count, size or flag the whole file depends
    // on, so nothing may load. The next rows damage one entry's key, value or bucket, so only the
    // other entry stays reachable: the FirstKey and FirstBucket fields cost /A, the SecondValue
    // fields cost /B. A live count that is too high leaves both entries reachable.
    QTest::newRow("entry count absurd") << patched(v2, EntryCount, 4, 0xFFFFFFFF) << Entries();
    QTest::newRow("locale name past the end") << patched(v2, LocaleLength, 4, 0xFFFFFFF0) << Entries();
    QTest::newRow("key blob past the end") << patched(v2, KeyBlobSize, 4, 0x7FFFFFFF) << Entries();
    QTest::newRow("value blob past the end") << patched(v2, ValueBlobSize, 4, 0xFFFFFFFF) << Entries();
    QTest::newRow("keys flag neither Y nor N") << patched(v2, KeysFlag, 1, 'Q') << Entries();
    QTest::newRow("bucket record count absurd") << patched(v2, RecordCount, 4, 0xFFFFFFFF) << Entries();
    QTest::newRow("bucket entry count absurd") << patched(v2, FirstBucketCount, 4, 0x10000000) << Entries();
    QTest::newRow("extra data count absurd") << patched(v2, ExtraCount, 4, 0xFFFFFFFF) << Entries();
    QTest::newRow("key offset past its blob") << patched(v2, FirstKeyOffset, 4, 1000) << onlyB;
    QTest::newRow("value length past its blob") << patched(v2, SecondValueLength, 2, 0xFFFF) << onlyA;
    QTest::newRow("value offset inside a unit") << patched(v2, SecondValueOffset, 4, 1) << onlyA;
    QTest::newRow("bucket number out of range") << patched(v2, FirstBucketNumber, 2, 5000) << onlyB;
    QTest::newRow("bucket index past the segment") << patched(v2, FirstBucketIndex, 4, 99) << onlyB;
    QTest::newRow("live count too high") << patched(v2, LiveCount, 4, 5) << both;

    const QByteArray v10 = version10File();
    // The offset skips the header, the fixed fields and the first 11-byte record, so it damages
    // the key length of the second record and leaves /A as the only entry.
    QTest::newRow("1.0: key length past the end")
        << patched(v10, 21 + 3 + 2 + 12 + 11, 4, 0xFFFFFFFF) << Entries{{"/A", "v"}};
    // A header followed only by a record count of 0xFFFF, with no records after it.
    QTest::newRow("1.0: record count without records")
        << DictionaryBytes().header(1, 0, 0).u16(0xFFFF).result() << Entries();
    // The offset lands on the field that version10File writes as u16(1).
    QTest::newRow("1.0: bucket number out of range") << patched(v10, 21 + 3 + 2 + 6, 2, 4000) << Entries();
    const QByteArray v15 = version15File();
    // Offset 24 is the u32(1) just after the 1.5 header and 28 is the u32(6) count of lengths; a
    // count of 5 cannot pair every key with a value.
    QTest::newRow("1.5: bucket count absurd") << patched(v15, 24, 4, 0x40000000) << Entries();
    QTest::newRow("1.5: length list absurd") << patched(v15, 28, 4, 0xFFFFFFFE) << Entries();
    QTest::newRow("1.5: odd total") << patched(v15, 28, 4, 5) << Entries();
    // 32 + 5 * 4 is the sixth length, the value length of /C, so /A and /B stay reachable.
    QTest::newRow("1.5: value length past the end")
        << patched(v15, 32 + 5 * 4, 4, 0x7FFFFFFF) << Entries{{"/A", "v"}, {"/B", "v"}};
    // A single record of 11 bytes, sized as in version10File, whose value "x" is one byte long, an
    // odd length for UTF-16 data.
    QTest::newRow("1.0: UTF-16 value of odd length") << DictionaryBytes()
                                                            .header(1, 0, 0)
                                                            .u16(2)
                                                            .u16(0)
                                                            .u32(0)
                                                            .u16(0)
                                                            .u32(11)
                                                            .u32(2)
                                                            .bytes("/A")
                                                            .u32(1)
                                                            .bytes("x")
                                                            .result()
                                                     << Entries();
}

void tst_BrokenDictionary::hostileFields()
{
    QFETCH(QByteArray, file);
    QFETCH(Entries, expected);
    ZStringDictionary dictionary;
    readBytes(dictionary, file);
    // Every row must leave the dictionary invalid with at least one issue recorded.
    QVERIFY(!dictionary.isValid());
    QVERIFY(!dictionary.issues().isEmpty());
    // /C is looked up as well, so the 1.x rows also check that their third key is lost.
    QCOMPARE(reachable(dictionary, {"/A", "/B", "/C"}), expected);
}

void tst_BrokenDictionary::randomDamageNeverCrashes()
{
    const QByteArray intact = buildVersion2(TwoEntries);
    // The fixed seed damages the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(20240501);
    for (int round = 0; round < 5000; ++round) {
        QByteArray file = intact;
        // One to four bytes get random values in each round; a byte may get its old value back, so
        // some rounds read the intact file.
        const int flips = 1 + int(random.bounded(4));
        for (int i = 0; i < flips; ++i)
            file[int(random.bounded(quint32(file.size())))] = char(random.bounded(256));
        ZStringDictionary dictionary;
        readBytes(dictionary, file);
        // While the file still starts with the magic text, at most the two original entries may
        // load; once the magic is damaged the count is not checked.
        QVERIFY(dictionary.count() <= 2 || !file.startsWith("ZString Binary Format"));
        for (const QByteArray &key : {QByteArray("/A"), QByteArray("/B")}) {
            // Any value found must be at most three units long; the intact values are one and two
            // units long.
            if (const std::optional<QStringView> value = dictionary.find(key))
                QVERIFY(value->size() <= 3);
        }
    }
}

QTEST_GUILESS_MAIN(tst_BrokenDictionary)
#include "tst_brokendictionary.moc"
