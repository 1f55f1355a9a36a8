/*
 * Tests FastArray, a keyed store that gives each entry a stable uint32 index. Run-time set calls
 * fill segments of a hundred entries. appendSegment adds a FastArraySegment built like a file's
 * content, together with its bucket records. remove and removeAt kill entries without moving any
 * index. The tests check segmentCount, liveCount and entryTotal, and that find, keyAt and valueAt
 * agree on indices.
 */
#include "localization/fastarray.h"

#include <QTest>

using namespace tekvane_private;

namespace {

QByteArray keyFor(int i)
{
    return "/Key/" + QByteArray::number(i);
}

// A file segment holding keys /F/0 .. /F/(count-1) with values "f<i>".
FastArraySegment fileSegment(int count, QList<FastArray::BucketRecord> *buckets)
{
    // Each bucket record pairs the key's hash, cut to 16 bits, with the entry's position inside
    // the segment rather than its index in the store; the caller sets baseIndex before
    // appendSegment.
    FastArraySegment segment;
    for (int i = 0; i < count; ++i) {
        const QByteArray key = "/F/" + QByteArray::number(i);
        segment.append(key, QStringLiteral("f%1").arg(i));
        buckets->append(FastArray::BucketRecord{uint16_t(DictionaryHash(key)), {uint32_t(i)}});
    }
    return segment;
}

} // namespace

class tst_FastArray : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runTimeAdditionsFillSegmentsOfHundred_data();
    void runTimeAdditionsFillSegmentsOfHundred();
    void setReplacesLiveEntry();
    void removalKeepsIndicesAndLowersCounts();
    void fileSegmentAfterRunTimeEntries();
    void segmentWithoutLiveEntriesIsDropped();
    void tooLongEntriesAreRefused();
};

void tst_FastArray::runTimeAdditionsFillSegmentsOfHundred_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("segments");
    // The expected segment count is count divided by 100 and rounded up: 101 entries need 2
    // segments and 1050 need 11.
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("exactly one segment") << 100 << 1;
    QTest::newRow("one past a segment") << 101 << 2;
    QTest::newRow("many") << 1050 << 11;
}

void tst_FastArray::runTimeAdditionsFillSegmentsOfHundred()
{
    QFETCH(int, count);
    QFETCH(int, segments);
    FastArray store;
    for (int i = 0; i < count; ++i)
        QVERIFY(store.set(keyFor(i), QString::number(i)));
    QCOMPARE(store.segmentCount(), segments);
    QCOMPARE(store.liveCount(), count);
    QCOMPARE(store.entryTotal(), uint32_t(count));
    // Run-time entries take indices 0, 1, 2 and so on in the order of set, across segment borders.
    for (int i = 0; i < count; ++i) {
        const std::optional<uint32_t> index = store.find(keyFor(i));
        QVERIFY(index);
        QCOMPARE(*index, uint32_t(i));
        QCOMPARE(store.valueAt(*index).toString(), QString::number(i));
        QCOMPARE(store.keyAt(*index).toByteArray(), keyFor(i));
    }
    QVERIFY(!store.find("/Key/missing"));
}

void tst_FastArray::setReplacesLiveEntry()
{
    FastArray store;
    store.set("/A", u"one");
    store.set("/A", u"two");
    QCOMPARE(store.liveCount(), 1);
    QCOMPARE(store.valueAt(*store.find("/A")).toString(), QStringLiteral("two"));
    // Keys compare by case, so "/a" becomes a second live entry.
    store.set("/a", u"lower");
    QCOMPARE(store.liveCount(), 2);
}

void tst_FastArray::removalKeepsIndicesAndLowersCounts()
{
    FastArray store;
    for (int i = 0; i < 150; ++i)
        store.set(keyFor(i), QString::number(i));
    QVERIFY(store.remove(keyFor(120)));
    QVERIFY(!store.remove(keyFor(120)));
    QVERIFY(store.removeAt(3));
    // 150 entries set and two removed leaves 148 live, while entryTotal still counts the removed
    // slots.
    QCOMPARE(store.liveCount(), 148);
    QCOMPARE(store.entryTotal(), uint32_t(150));
    QVERIFY(!store.find(keyFor(120)));
    QVERIFY(!store.isLive(3));
    QVERIFY(store.isLive(4));
    QCOMPARE(store.valueAt(*store.find(keyFor(149))).toString(), QStringLiteral("149"));
    // A removed key can come back as a new entry.
    store.set(keyFor(120), u"again");
    // The entry added again takes index 150, the next one after entryTotal, not the freed slot of
    // key 120.
    QCOMPARE(*store.find(keyFor(120)), uint32_t(150));
    int visited = 0;
    store.forEachLive([&visited](uint32_t) { ++visited; });
    // forEachLive visits 148 + 1 = 149 entries and skips the two dead slots.
    QCOMPARE(visited, 149);
}

void tst_FastArray::fileSegmentAfterRunTimeEntries()
{
    FastArray store;
    store.set("/F/1", u"run time");
    store.set("/R", u"kept");
    QList<FastArray::BucketRecord> buckets;
    FastArraySegment segment = fileSegment(3, &buckets);
    // A baseIndex of 2 puts the three file entries at indices 2, 3 and 4, after the two run-time
    // entries.
    segment.baseIndex = store.entryTotal();
    store.appendSegment(std::move(segment), buckets);
    QCOMPARE(store.entryTotal(), uint32_t(5));
    // Five slots but only four live, because the file's /F/1 killed the run-time /F/1 at index 0.
    QCOMPARE(store.liveCount(), 4);
    // The file's entry replaced the older one with the same key.
    QCOMPARE(*store.find("/F/1"), uint32_t(3));
    QCOMPARE(store.valueAt(*store.find("/F/1")).toString(), QStringLiteral("f1"));
    // Later additions take indices after the file segment.
    store.set("/Late", u"late");
    QCOMPARE(*store.find("/Late"), uint32_t(5));
    QCOMPARE(store.valueAt(2).toString(), QStringLiteral("f0"));
}

void tst_FastArray::segmentWithoutLiveEntriesIsDropped()
{
    FastArray store;
    QList<FastArray::BucketRecord> buckets;
    FastArraySegment segment = fileSegment(2, &buckets);
    // Both entries are killed before the append, so the segment brings no live entry;
    // appendSegment drops it and entryTotal stays zero.
    segment.kill(0);
    segment.kill(1);
    store.appendSegment(std::move(segment), buckets);
    QCOMPARE(store.segmentCount(), 0);
    QCOMPARE(store.entryTotal(), uint32_t(0));
    QVERIFY(!store.find("/F/0"));
}

void tst_FastArray::tooLongEntriesAreRefused()
{
    FastArray store;
    // A key of 70000 bytes and a value of 32768 units are refused with false; 32767 units is the
    // longest value shown to be accepted.
    QVERIFY(!store.set(QByteArray(70000, 'k'), u"v"));
    QVERIFY(!store.set("/V", QString(32768, QLatin1Char('v'))));
    QVERIFY(store.set("/V", QString(32767, QLatin1Char('v'))));
    QCOMPARE(store.liveCount(), 1);
}

QTEST_GUILESS_MAIN(tst_FastArray)
#include "tst_fastarray.moc"
