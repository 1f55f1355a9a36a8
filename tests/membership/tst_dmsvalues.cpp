// The value objects the launcher hands the membership library, called the
// way the library calls them: through the function table of a bare object
// pointer.

#include "membership/cintegervalue.h"
#include "membership/cstringvalue.h"
#include "membership/dmslistreader.h"
#include "membership/dmsobjectref.h"
#include "membership/dmsstringreader.h"
#include "membership/dmstagtext.h"

#include <QTest>

#include <cstring>
#include <thread>
#include <vector>

using namespace DMS;

namespace {

// A non-null address that is no real value, used as a starting out pointer so a test can see a
// failed call set it to null.
Dms::Object *sentinel()
{
    static Dms::Object object{nullptr};
    return &object;
}

Dms::Result queryInterfaceOf(Dms::Object *object, uint32_t tag, Dms::Object **out)
{
    return Dms::call<Dms::QueryInterfaceFn>(object, Dms::QueryInterfaceSlot, tag, out);
}
// Returns Ok when the reference is taken.
Dms::Result addRefOf(Dms::Object *object)
{
    return Dms::call<Dms::AddRefFn>(object, Dms::AddRefSlot);
}
// Returns the count left as the result: 2, then 1, then Ok, which is 0, when the last reference
// goes.
Dms::Result releaseOf(Dms::Object *object)
{
    return Dms::call<Dms::ReleaseFn>(object, Dms::ReleaseSlot);
}

// A string value whose destructor slot only counts, so that the object can
// be looked at after its count reached 0.
class CountedString final : public CBaseImpl<StringValue, Dms::StringTag>
{
public:
    // Hands the base class this class's own table, so calls made through the object pointer reach
    // destroy() below.
    CountedString()
        : CBaseImpl(table())
    { }
    // How many times the destroy slot ran; the object itself stays alive.
    int destroyed = 0;

private:
    static Dms::Result noText(Dms::Object *, char *, uint32_t *) { return Dms::ErrorResult; }
    // Only counts and frees nothing, so an object on the stack can still be checked after its
    // count reaches 0.
    static void destroy(Dms::Object *self) { ++static_cast<CountedString *>(self)->destroyed; }
    static const Dms::Slot *table()
    {
        // Slot order: query, add reference, release, text, destroy. The first three are the base
        // class's shared functions.
        static const Dms::Slot slots[Dms::ValueSlotCount]
            = {Dms::slot(&queryInterface), Dms::slot(&addRef), Dms::slot(&release), Dms::slot(&noText),
               Dms::slot(&destroy)};
        return slots;
    }
};

// A string value of the other side that behaves as told, for the reader.
struct ScriptedString
{
    // Each behaviour breaks one assumption a reader might make about the size protocol.
    enum Behaviour {
        Honest,         // gives its text by the rules
        NoTerminator,   // fills the whole buffer, no zero
        ClaimsNothing,  // says it needs 0 bytes
        ClaimsTooMuch,  // says it needs 4 GiB
        GrowsOnce,      // needs more on the second call, then gives it
        AlwaysTooSmall, // never fits
        Fails,          // answers 'erro'
    };

    Dms::Object object{table()};
    Behaviour behaviour = Honest;
    QByteArray text;
    int calls = 0;

    static Dms::Result getString(Dms::Object *self, char *buffer, uint32_t *size)
    {
        auto *value = reinterpret_cast<ScriptedString *>(self);
        ++value->calls;
        // Bytes of text plus its zero; "abc" needs 4.
        const uint32_t needed = uint32_t(value->text.size()) + 1;
        switch (value->behaviour) {
        case Fails:
            return Dms::ErrorResult;
        case ClaimsNothing:
            *size = 0;
            return Dms::BufferTooSmall;
        case ClaimsTooMuch:
            *size = 0xffffffffu;
            return Dms::BufferTooSmall;
        case AlwaysTooSmall:
            *size += 1;
            return Dms::BufferTooSmall;
        case GrowsOnce:
            // The first call claims 2 bytes. Later calls follow the honest path, where "longer
            // text" needs 12, so a reader must allow a second short answer.
            if (value->calls == 1) {
                *size = 2;
                return Dms::BufferTooSmall;
            }
            break;
        case NoTerminator:
            // Only with a buffer: the size query still goes the honest way. For "abc" the reader
            // is told 4, then gets four 'x' bytes with no zero.
            if (buffer) {
                std::memset(buffer, 'x', *size);
                return Dms::Ok;
            }
            break;
        case Honest:
            break;
        }
        // Honest path: the size is reported back whether or not the buffer fits, and nothing is
        // written unless it does.
        const uint32_t capacity = *size;
        *size = needed;
        if (!buffer || capacity < needed)
            return Dms::BufferTooSmall;
        // For "ab\0cd" six bytes are copied; a reader that stops at the first zero gets "ab".
        std::memcpy(buffer, value->text.constData(), needed); // with the zero QByteArray keeps
        return Dms::Ok;
    }
    static Dms::Result none(Dms::Object *) { return Dms::Ok; }
    static const Dms::Slot *table()
    {
        // Query, add-reference, release and destroy do nothing, so the object on the stack is
        // never freed.
        static const Dms::Slot slots[Dms::ValueSlotCount]
            = {Dms::slot(&none), Dms::slot(&none), Dms::slot(&none), Dms::slot(&getString), Dms::slot(&none)};
        return slots;
    }
};
static_assert(offsetof(ScriptedString, object) == 0);

// A list of the other side: its iterator gives `pairs` pairs of string
// values, then ends with `end` (or never ends when pairs is negative).
struct ScriptedList
{
    // List and iterator live inside the struct. of() recovers the struct from the iterator's
    // address by subtracting the iterator's offset.
    Dms::Object object{listTable()};
    Dms::Object iterator{iteratorTable()};
    // pairs is the number of pairs to give; a negative value never ends. given counts pairs handed
    // out. iteratorReleases counts releases of the iterator. liveValues counts keys and values not
    // yet released.
    int pairs = 0;
    Dms::Result end = Dms::EndOfList;
    int given = 0;
    int iteratorReleases = 0;
    int liveValues = 0;

    // Heap-allocated for each key and each value; list lets its release slot decrement liveValues.
    // object comes first so the cast in releaseValue holds.
    struct Value
    {
        Dms::Object object{valueTable()};
        ScriptedList *list;
    };

    static ScriptedList *of(Dms::Object *object)
    {
        return reinterpret_cast<ScriptedList *>(reinterpret_cast<char *>(object) - offsetof(ScriptedList, iterator));
    }
    // Hands out the embedded iterator and takes no reference; its release only counts.
    static Dms::Result getIterator(Dms::Object *self, Dms::Object **out)
    {
        *out = &reinterpret_cast<ScriptedList *>(self)->iterator;
        return Dms::Ok;
    }
    static Dms::Result next(Dms::Object *self, Dms::Object **key, Dms::Object **value)
    {
        ScriptedList *list = of(self);
        *key = nullptr;
        *value = nullptr;
        // With pairs at -1 this test never passes, so the iterator keeps going until the reader
        // stops.
        if (list->pairs >= 0 && list->given >= list->pairs)
            return list->end;
        ++list->given;
        // Two objects per pair, a key and a value.
        list->liveValues += 2;
        *key = &(new Value{valueTable(), list})->object;
        *value = &(new Value{valueTable(), list})->object;
        return Dms::Ok;
    }
    static Dms::Result releaseIterator(Dms::Object *self)
    {
        ++of(self)->iteratorReleases;
        return Dms::Ok;
    }
    static Dms::Result releaseValue(Dms::Object *self)
    {
        auto *value = reinterpret_cast<Value *>(self);
        --value->list->liveValues;
        // Deletes the Value, which is paired with the new in next().
        delete value;
        return Dms::Ok;
    }
    static Dms::Result none(Dms::Object *) { return Dms::Ok; }
    // The tables are shorter than a value's: they have only the slots up to the ones a list walk
    // calls, with getIterator and next in slot 3 and release in slot 2.
    static const Dms::Slot *listTable()
    {
        static const Dms::Slot slots[]
            = {Dms::slot(&none), Dms::slot(&none), Dms::slot(&none), Dms::slot(&getIterator)};
        return slots;
    }
    static const Dms::Slot *iteratorTable()
    {
        static const Dms::Slot slots[]
            = {Dms::slot(&none), Dms::slot(&none), Dms::slot(&releaseIterator), Dms::slot(&next)};
        return slots;
    }
    static const Dms::Slot *valueTable()
    {
        static const Dms::Slot slots[] = {Dms::slot(&none), Dms::slot(&none), Dms::slot(&releaseValue)};
        return slots;
    }
};

} // namespace

class tst_DmsValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void getString_data();
    void getString();
    void queryInterface_data();
    void queryInterface();
    void referenceCounts();
    void releaseAtZeroChangesNothing();
    void countsHoldUnderThreads();
    void integerValues();
    void tablesAreShared();
    void readsStringsWhateverTheValueSays_data();
    void readsStringsWhateverTheValueSays();
    void walksLists_data();
    void walksLists();
    void tagTexts_data();
    void tagTexts();
};

// size is the byte count the call reports, including the zero, in every row, even when nothing was
// written.
void tst_DmsValues::getString_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("withBuffer");
    QTest::addColumn<uint>("capacity");
    QTest::addColumn<Dms::Result>("result");
    QTest::addColumn<uint>("size");

    QTest::newRow("fits with its zero") << QByteArray("abc") << true << 4u << Dms::Ok << 4u;
    QTest::newRow("room to spare") << QByteArray("abc") << true << 64u << Dms::Ok << 4u;
    QTest::newRow("capacity equal to the length") << QByteArray("abc") << true << 3u << Dms::BufferTooSmall << 4u;
    QTest::newRow("no buffer, asking for the size") << QByteArray("abc") << false << 0u << Dms::BufferTooSmall << 4u;
    QTest::newRow("no buffer, whatever the capacity") << QByteArray("abc") << false << 64u << Dms::BufferTooSmall << 4u;
    QTest::newRow("empty text") << QByteArray() << true << 1u << Dms::Ok << 1u;
    QTest::newRow("empty text, no room for the zero") << QByteArray() << true << 0u << Dms::BufferTooSmall << 1u;
    // Four bytes of text, so 5 with the zero; a capacity of 4 counts bytes, not characters, and
    // falls short.
    QTest::newRow("UTF-8 counts bytes") << QByteArray("f\xc3\xbcr") << true << 4u << Dms::BufferTooSmall << 5u;
}

void tst_DmsValues::getString()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, withBuffer);
    QFETCH(uint, capacity);
    QFETCH(Dms::Result, result);
    QFETCH(uint, size);

    ObjectRef value(CStringValue::create(text.toStdString()));
    // Filled with '#' so any write shows. At least one byte long, so the zero-capacity rows still
    // pass a real pointer.
    QByteArray buffer(qMax<qsizetype>(capacity, 1), '#');
    // In and out: the capacity goes in and the needed size comes back.
    uint32_t reported = capacity;
    QCOMPARE(
        Dms::call<Dms::GetStringFn>(value.get(), Dms::GetValueSlot, withBuffer ? buffer.data() : nullptr, &reported),
        result);
    QCOMPARE(reported, uint32_t(size));
    if (result == Dms::Ok) {
        QCOMPARE(QByteArray(buffer.constData()), text);
        // The terminator sits right after the text.
        QCOMPARE(buffer.at(text.size()), '\0');
    } else {
        QCOMPARE(buffer, QByteArray(buffer.size(), '#')); // nothing written
    }
    uint32_t *noSize = nullptr;
    // A null size pointer is refused even with a buffer.
    QCOMPARE(Dms::call<Dms::GetStringFn>(value.get(), Dms::GetValueSlot, buffer.data(), noSize), Dms::ErrorResult);
}

// Three kinds times seven tags gives 21 rows. A value answers only the base tag and its own kind's
// tag. Tag("BASE") differs from BaseTag, whose text is "bAsE", and is refused like tag 0.
void tst_DmsValues::queryInterface_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<uint>("tag");
    QTest::addColumn<bool>("answers");

    const struct
    {
        const char *kind;
        uint32_t own;
    } kinds[] = {{"string", Dms::StringTag}, {"signed", Dms::SignedIntTag}, {"unsigned", Dms::UnsignedIntTag}};
    const uint32_t tags[] = {Dms::BaseTag, Dms::StringTag,  Dms::SignedIntTag, Dms::UnsignedIntTag, Dms::ContentItemTag,
                             0u,           Dms::Tag("BASE")};
    for (const auto &kind : kinds) {
        for (uint32_t tag : tags) {
            QTest::addRow("%s asked for %s", kind.kind, qPrintable(TagText(tag)))
                << QString::fromLatin1(kind.kind) << uint(tag) << (tag == Dms::BaseTag || tag == kind.own);
        }
    }
}

void tst_DmsValues::queryInterface()
{
    QFETCH(QString, kind);
    QFETCH(uint, tag);
    QFETCH(bool, answers);

    Dms::Object *value = kind == "string" ? static_cast<Dms::Object *>(CStringValue::create("x"))
        : kind == "signed"                ? static_cast<Dms::Object *>(CSignedInt32Value::create(-1))
                                          : static_cast<Dms::Object *>(CUnsignedInt32Value::create(1));
    // owner holds the reference that create() gave, and releases it at the end of the test.
    ObjectRef owner(value);
    // Starts at the sentinel so a refusal visibly sets out to null.
    Dms::Object *out = sentinel();
    QCOMPARE(queryInterfaceOf(value, tag, &out), answers ? Dms::Ok : Dms::ErrorResult);
    if (answers) {
        // The answer is the same object, not a copy.
        QCOMPARE(out, value);
        // The answer holds a reference of its own: one release leaves one.
        QCOMPARE(releaseOf(out), Dms::Result(1));
    } else {
        QCOMPARE(out, nullptr);
        QCOMPARE(addRefOf(value), Dms::Ok); // the count did not move: 1 + 1
        QCOMPARE(releaseOf(value), Dms::Result(1));
    }
    // A null out pointer is refused even for a tag the value answers.
    QCOMPARE(queryInterfaceOf(value, Dms::BaseTag, nullptr), Dms::ErrorResult);
}

// create() starts the count at 1. There is no ObjectRef here because the third release frees the
// value.
void tst_DmsValues::referenceCounts()
{
    CStringValue *value = CStringValue::create("counted");
    QCOMPARE(value->referenceCount(), 1u);
    QCOMPARE(addRefOf(value), Dms::Ok);
    QCOMPARE(addRefOf(value), Dms::Ok);
    QCOMPARE(value->referenceCount(), 3u);
    QCOMPARE(releaseOf(value), Dms::Result(2));
    QCOMPARE(releaseOf(value), Dms::Result(1));
    QCOMPARE(releaseOf(value), Dms::Ok); // gone
}

// Lives on the stack and starts at 1. Its destroy only counts, so the count can be read after it
// reaches 0.
void tst_DmsValues::releaseAtZeroChangesNothing()
{
    CountedString value;
    QCOMPARE(addRefOf(&value), Dms::Ok);
    QCOMPARE(releaseOf(&value), Dms::Result(1));
    QCOMPARE(value.destroyed, 0);
    QCOMPARE(releaseOf(&value), Dms::Ok);
    QCOMPARE(value.destroyed, 1);
    QCOMPARE(value.referenceCount(), 0u);
    // A release too many neither wraps the count nor destroys again.
    QCOMPARE(releaseOf(&value), Dms::Ok);
    QCOMPARE(value.referenceCount(), 0u);
    QCOMPARE(value.destroyed, 1);
}

// 4 threads each run 50000 add-release pairs. If the count ever fell to 0 on the way, destroy
// would have run before the last release.
void tst_DmsValues::countsHoldUnderThreads()
{
    CountedString value;
    constexpr int threads = 4;
    constexpr int rounds = 50000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&value] {
            for (int i = 0; i < rounds; ++i) {
                addRefOf(&value);
                releaseOf(&value);
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    QCOMPARE(value.referenceCount(), 1u);
    QCOMPARE(value.destroyed, 0);
    QCOMPARE(releaseOf(&value), Dms::Ok);
    QCOMPARE(value.destroyed, 1);
}

void tst_DmsValues::integerValues()
{
    // The lowest int32 is written as -2147483647 - 1 because 2147483648 does not fit in an int
    // literal.
    ObjectRef negative(CSignedInt32Value::create(-2147483647 - 1));
    ObjectRef large(CUnsignedInt32Value::create(0xfffffffeu));
    int32_t signedOut = 0;
    uint32_t unsignedOut = 0;
    QCOMPARE(Dms::call<Dms::GetSignedFn>(negative.get(), Dms::GetValueSlot, &signedOut), Dms::Ok);
    QCOMPARE(signedOut, -2147483647 - 1);
    QCOMPARE(Dms::call<Dms::GetUnsignedFn>(large.get(), Dms::GetValueSlot, &unsignedOut), Dms::Ok);
    QCOMPARE(unsignedOut, 0xfffffffeu);
    int32_t *nowhere = nullptr;
    // A null out pointer is refused here too.
    QCOMPARE(Dms::call<Dms::GetSignedFn>(negative.get(), Dms::GetValueSlot, nowhere), Dms::ErrorResult);
}

void tst_DmsValues::tablesAreShared()
{
    // The object is its table pointer; objects of one class share one table.
    CStringValue *first = CStringValue::create("a");
    CStringValue *second = CStringValue::create("b");
    ObjectRef a(first);
    ObjectRef b(second);
    // The Object base sits at the start of CStringValue, so the object pointer is also the address
    // of its table pointer.
    QCOMPARE(static_cast<void *>(static_cast<Dms::Object *>(first)), static_cast<void *>(first));
    QCOMPARE(a.get()->table, b.get()->table);
    // The slots point at CStringValue's own static functions.
    QCOMPARE(a.get()->table[Dms::GetValueSlot], Dms::slot(&CStringValue::getString));
    QCOMPARE(a.get()->table[Dms::DestroySlot], Dms::slot(&CStringValue::destroy));
    ObjectRef number(CSignedInt32Value::create(1));
    // Another value class has its own table.
    QVERIFY(number.get()->table != a.get()->table);
}

void tst_DmsValues::readsStringsWhateverTheValueSays_data()
{
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("honest") << int(ScriptedString::Honest) << QByteArray("client-42") << true
                            << QByteArray("client-42");
    QTest::newRow("empty") << int(ScriptedString::Honest) << QByteArray() << true << QByteArray();
    QTest::newRow("stops at an inner zero")
        << int(ScriptedString::Honest) << QByteArray("ab\0cd", 5) << true << QByteArray("ab");
    // The reader keeps the allocated bytes it was told about, four of them, and reads no further.
    QTest::newRow("no terminator: only what was allocated")
        << int(ScriptedString::NoTerminator) << QByteArray("abc") << true << QByteArray("xxxx");
    QTest::newRow("grows between the calls")
        << int(ScriptedString::GrowsOnce) << QByteArray("longer text") << true << QByteArray("longer text");
    // In every failing row the reader returns false and leaves out as it was, "untouched".
    QTest::newRow("claims no size") << int(ScriptedString::ClaimsNothing) << QByteArray("abc") << false << QByteArray();
    QTest::newRow("claims 4 GiB") << int(ScriptedString::ClaimsTooMuch) << QByteArray("abc") << false << QByteArray();
    QTest::newRow("never fits") << int(ScriptedString::AlwaysTooSmall) << QByteArray("abc") << false << QByteArray();
    QTest::newRow("fails") << int(ScriptedString::Fails) << QByteArray("abc") << false << QByteArray();
}

void tst_DmsValues::readsStringsWhateverTheValueSays()
{
    QFETCH(int, behaviour);
    QFETCH(QByteArray, text);
    QFETCH(bool, read);
    QFETCH(QByteArray, expected);

    ScriptedString value;
    value.behaviour = ScriptedString::Behaviour(behaviour);
    value.text = text;
    std::string out = "untouched";
    QCOMPARE(ReadStringValue(&value.object, &out), read);
    QCOMPARE(QByteArray::fromStdString(out), read ? expected : QByteArray("untouched"));
    // Bounds the retries: a value that never fits is asked at most four times.
    QVERIFY(value.calls <= 4);
    // Our own value reads back through the same path.
    ObjectRef own(CStringValue::create("gr\xc3\xbc\xc3\x9f"));
    QCOMPARE(StringValueText(own.get()), QString::fromUtf8("gr\xc3\xbc\xc3\x9f"));
}

// stopAfter -1 never matches, so only the list ends the walk. A list that never ends is cut off
// after MaxListPairs pairs with ErrorResult.
void tst_DmsValues::walksLists_data()
{
    QTest::addColumn<int>("pairs");
    QTest::addColumn<Dms::Result>("end");
    QTest::addColumn<int>("stopAfter");
    QTest::addColumn<Dms::Result>("result");
    QTest::addColumn<int>("visited");

    QTest::newRow("empty") << 0 << Dms::EndOfList << -1 << Dms::Ok << 0;
    QTest::newRow("three pairs") << 3 << Dms::EndOfList << -1 << Dms::Ok << 3;
    QTest::newRow("stopped by the visitor") << 3 << Dms::EndOfList << 2 << Dms::Ok << 2;
    // After two pairs the iterator's error result is passed on as the walk's result.
    QTest::newRow("iterator fails") << 2 << Dms::ErrorResult << -1 << Dms::ErrorResult << 2;
    QTest::newRow("never ends") << -1 << Dms::EndOfList << -1 << Dms::ErrorResult << MaxListPairs;
}

void tst_DmsValues::walksLists()
{
    QFETCH(int, pairs);
    QFETCH(Dms::Result, end);
    QFETCH(int, stopAfter);
    QFETCH(Dms::Result, result);
    QFETCH(int, visited);

    ScriptedList list;
    list.pairs = pairs;
    list.end = end;
    int seen = 0;
    const Dms::Result walked = ForEachPair(&list.object, [&](Dms::Object *key, Dms::Object *value) {
        if (!key || !value)
            return false;
        ++seen;
        // Returning false stops the walk after the pair has been counted, so stopAfter 2 visits 2.
        return seen != stopAfter;
    });
    QCOMPARE(walked, result);
    QCOMPARE(seen, visited);
    // Released exactly once in every row: on a normal end, when the visitor stops, on an error and
    // at the cap.
    QCOMPARE(list.iteratorReleases, 1);
    QCOMPARE(list.liveValues, 0); // every pair released once
}

void tst_DmsValues::tagTexts_data()
{
    QTest::addColumn<Dms::Result>("result");
    QTest::addColumn<QString>("text");
    // Ok prints as "0". Results that are tags print as four characters, and other values print as
    // plain numbers.
    QTest::newRow("success") << Dms::Ok << "0";
    QTest::newRow("error tag") << Dms::ErrorResult << "erro";
    QTest::newRow("buffer tag") << Dms::BufferTooSmall << "bufI";
    QTest::newRow("end tag") << Dms::EndOfList << "eEnd";
    QTest::newRow("not a tag") << Dms::Result(-1) << "-1";
    QTest::newRow("small number") << Dms::Result(87) << "87";
}

void tst_DmsValues::tagTexts()
{
    QFETCH(Dms::Result, result);
    QFETCH(QString, text);
    QCOMPARE(ResultText(result), text);
    QCOMPARE(TagText(Dms::BaseTag), QString("bAsE"));
    // A tag with bytes that are not printable prints as eight hex digits.
    QCOMPARE(TagText(0x0102037fu), QString("0x0102037f"));
}

QTEST_GUILESS_MAIN(tst_DmsValues)
#include "tst_dmsvalues.moc"
