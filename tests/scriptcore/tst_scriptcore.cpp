/*
 * Tests the two script libraries: their start and end order, one engine per thread, script
 * evaluation with results and error codes, script calls into a native component, property-table
 * rules and Variant conversions. QTest runs the private slots in the order they are declared, so
 * librariesStartAndEndInOrder runs first. It leaves a live engine in m_engine and one
 * TestComponent registered under fourCC("test") on the global object, and the later tests use
 * both. cleanupTestCase tears the engine down, then the libraries in reverse order of start.
 */
#include "scriptcore/didozede/engine.h"
#include "scriptcore/didozede/initterm.h"
#include "scriptcore/didozede/liveobjectapi.h"
#include "scriptcore/ravuve/initterm.h"
#include "scriptcore/ravuve/liveobject.h"

#include <QTest>

#include <thread>

using DiDozede::Engine;
using RaVuve::LiveComponent;
using RaVuve::PropertyEntry;
using RaVuve::Variant;

namespace {

// A component with one property of each kind, for scripts to call.
class TestComponent : public LiveComponent
{
public:
    // The ids are numbered from 1 in order and are matched in the get, put and call switches.
    // Unhandled has no case, so its call ends in the base class.
    enum : RaVuve::PropertyID { Echo = 1, Add, Fail, FailWithCode, Counter, Version, Secret, Unhandled };

    // A signature lists the result type first, then one name:type pair per argument. "secret"
    // combines ReadOnly with Hidden.
    TestComponent()
        : LiveComponent({
            {QStringLiteral("echo"), Echo, RaVuve::Method, QStringLiteral("string,text:string")},
            {QStringLiteral("add"), Add, RaVuve::Method, QStringLiteral("number,a:number,b:number")},
            {QStringLiteral("fail"), Fail, RaVuve::Method, QString()},
            {QStringLiteral("failWithCode"), FailWithCode, RaVuve::Method, QString()},
            {QStringLiteral("counter"), Counter, RaVuve::ReadWrite, QStringLiteral("number")},
            {QStringLiteral("version"), Version, RaVuve::ReadOnly, QStringLiteral("string")},
            {QStringLiteral("secret"), Secret, RaVuve::ReadOnly | RaVuve::Hidden, QStringLiteral("string")},
            {QStringLiteral("unhandled"), Unhandled, RaVuve::Method, QString()},
        })
    { }

    // Backs the "counter" property. It is public so propertiesReachTheComponent can read it
    // directly.
    qint64 counter = 0;

    // Ids without a case here, including the methods, go to the base class.
    int get(RaVuve::PropertyID id, Variant *result) override
    {
        switch (id) {
        case Counter:
            result->setInteger(counter);
            return RaVuve::NoError;
        case Version:
            result->setString(QStringLiteral("1.0"));
            return RaVuve::NoError;
        case Secret:
            result->setString(QStringLiteral("s"));
            return RaVuve::NoError;
        }
        return LiveComponent::get(id, result);
    }

    // Only Counter is written here. Every other id, "version" among them, goes to the base class.
    int put(RaVuve::PropertyID id, const Variant &value) override
    {
        if (id != Counter)
            return LiveComponent::put(id, value);
        counter = value.getInteger();
        return RaVuve::NoError;
    }

    int call(RaVuve::PropertyID id, const QList<Variant> &arguments, Variant *result) override
    {
        switch (id) {
        case Echo:
            // value(0) yields a default Variant when the script passes no argument.
            result->setString(arguments.value(0).toString());
            return RaVuve::NoError;
        case Add: {
            // Sums the arguments as integers, so a missing argument adds nothing: add(4) gives 4,
            // and add(2, 3) gives 5.
            qint64 sum = 0;
            for (const Variant &argument : arguments)
                sum += argument.getInteger();
            result->setInteger(sum);
            return RaVuve::NoError;
        }
        case Fail:
            setError(42, id, QStringLiteral("custom failure"), RaVuve::PendingError::Keep);
            // Under Keep a pending error is not replaced, so the script sees 42 with "custom
            // failure". The return value repeats that code.
            setError(43, id, QStringLiteral("second failure"), RaVuve::PendingError::Keep); // the first one stands
            return 42;
        case FailWithCode:
            // No setError here, so the script's message is built from the code alone:
            // "failWithCode failed with error 77".
            return 77;
        }
        return LiveComponent::call(id, arguments, result);
    }
};

} // namespace

class tst_ScriptCore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Engine> m_engine;
    // Not owned. The unique_ptr is moved into the global object, and this pointer only keeps the
    // address for later checks.
    TestComponent *m_component = nullptr;

private Q_SLOTS:
    // Runs first: the libraries come up and go down only in their order.
    void librariesStartAndEndInOrder()
    {
        // Neither engine creation nor the DiDozede start succeeds before RaVuve is up.
        QVERIFY(!Engine::createEngine(0x10000));
        QVERIFY(!DiDozede::InitTerm::init());
        QVERIFY(RaVuve::InitTerm::init());
        QVERIFY(!Engine::createEngine(0x10000));
        QVERIFY(DiDozede::InitTerm::init());
        {
            const auto engine = Engine::createEngine(0x10000);
            QVERIFY(engine);
            QCOMPARE(engine->type(), 0x10000u);
            // Exit is refused while an engine is alive. The engine is destroyed at the closing
            // brace.
            QVERIFY(!DiDozede::InitTerm::exit()); // an engine is alive
        }
        // RaVuve refuses to end while DiDozede is still up, so they end in reverse order of start.
        QVERIFY(!RaVuve::InitTerm::exit()); // the engine library is still up
        QVERIFY(DiDozede::InitTerm::exit());
        QVERIFY(RaVuve::InitTerm::exit());

        QVERIFY(RaVuve::InitTerm::init() && DiDozede::InitTerm::init());
        // This engine stays alive for all later tests. On this thread Engine::getCurrent returns
        // it.
        m_engine = Engine::createEngine(0x10000);
        auto component = std::make_unique<TestComponent>();
        m_component = component.get();
        QVERIFY(DiDozede::LiveObjectAPI::getGlobalObject()->addComponent(RaVuve::fourCC("test"), std::move(component)));
    }

    void cleanupTestCase()
    {
        // The engine goes first, because DiDozede refuses to exit while an engine is alive.
        m_engine.reset();
        QVERIFY(DiDozede::InitTerm::exit());
        QVERIFY(RaVuve::InitTerm::exit());
    }

    void fourCharacterCodesReadFromTheMostSignificantByte()
    {
        // The first character ends up in the most significant byte. Bytes above 0x7F and zero
        // bytes are taken as they are.
        QCOMPARE(RaVuve::fourCC("live"), 0x6C697665u);
        QCOMPARE(RaVuve::fourCC("\xff\x00\x01z"), 0xFF00017Au);
    }

    void eachThreadHasItsOwnEngine()
    {
        QCOMPARE(Engine::getCurrent(), m_engine.get());
        QCOMPARE(DiDozede::LiveObjectAPI::getGlobalObject(), m_engine->globalObject());
        bool noneAtFirst = false;
        bool ownAfterCreate = false;
        bool noneAfterDestroy = false;
        // The flags are written on the worker and read after join(), which orders the writes
        // before the reads.
        std::thread worker([&] {
            noneAtFirst = Engine::getCurrent() == nullptr && !DiDozede::LiveObjectAPI::getGlobalObject();
            {
                const auto engine = Engine::createEngine(0x10000);
                ownAfterCreate = Engine::getCurrent() == engine.get()
                    && engine->evaluate(QStringLiteral("6*7")).result.getInteger() == 42;
            }
            // Destroying the worker's engine clears the worker's current engine only. The main
            // thread still sees m_engine afterwards.
            noneAfterDestroy = Engine::getCurrent() == nullptr;
        });
        worker.join();
        QVERIFY(noneAtFirst);
        QVERIFY(ownAfterCreate);
        QVERIFY(noneAfterDestroy);
        QCOMPARE(Engine::getCurrent(), m_engine.get());
    }

    void evaluation_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text"); // the result's text form, or the error message
        QTest::newRow("number") << QStringLiteral("1+2") << 0 << QStringLiteral("3");
        QTest::newRow("fraction") << QStringLiteral("0.1+0.2") << 0 << QStringLiteral("0.30000000000000004");
        QTest::newRow("text") << QStringLiteral("'a' + 'b'") << 0 << QStringLiteral("ab");
        QTest::newRow("boolean") << QStringLiteral("1 < 2") << 0 << QStringLiteral("true");
        QTest::newRow("null") << QStringLiteral("null") << 0 << QStringLiteral("null");
        // An empty script evaluates to undefined without error.
        QTest::newRow("nothing") << QString() << 0 << QStringLiteral("undefined");
        QTest::newRow("object") << QStringLiteral("({a: 1})") << 0 << QStringLiteral("[object Object]");
        // Empty text means the message is not compared, only checked to be non-empty.
        QTest::newRow("syntax error") << QStringLiteral("1 +") << int(RaVuve::ScriptError) << QString();
        QTest::newRow("reference error") << QStringLiteral("nothing.here") << int(RaVuve::ScriptError)
                                         << QStringLiteral("nothing is not defined");
        QTest::newRow("thrown value") << QStringLiteral("throw 5") << int(RaVuve::ScriptError) << QStringLiteral("5");
        // A thrown Error's number property becomes the error code, and its message the error text.
        QTest::newRow("thrown code") << QStringLiteral("var e = new Error('z'); e.number = 33; throw e") << 33
                                     << QStringLiteral("z");
        QTest::newRow("native function") << QStringLiteral("echo('hi')") << 0 << QStringLiteral("hi");
        QTest::newRow("native numbers") << QStringLiteral("add(2, 3) + 1") << 0 << QStringLiteral("6");
        QTest::newRow("missing argument") << QStringLiteral("add(4)") << 0 << QStringLiteral("4");
        // Numbers that no 64-bit integer holds cross as they are.
        QTest::newRow("infinity") << QStringLiteral("echo(String(1/0)) + 1/0") << 0
                                  << QStringLiteral("InfinityInfinity");
        QTest::newRow("infinity into native")
            << QStringLiteral("add(-1/0)") << 0 << QStringLiteral("-9223372036854776000");
        QTest::newRow("NaN result") << QStringLiteral("0/0") << 0 << QStringLiteral("NaN");
        QTest::newRow("huge result") << QStringLiteral("2**64") << 0 << QStringLiteral("18446744073709552000");
        // 1e300 clamps to the largest 64-bit integer inside add.
        QTest::newRow("huge into native") << QStringLiteral("add(1e300)") << 0 << QStringLiteral("9223372036854776000");
        QTest::newRow("wrong argument type") << QStringLiteral("echo(5)") << int(RaVuve::WrongArgumentType)
                                             << QStringLiteral("echo: argument 1 must be a string");
        QTest::newRow("setError") << QStringLiteral("fail()") << 42 << QStringLiteral("custom failure");
        QTest::newRow("error code alone")
            << QStringLiteral("failWithCode()") << 77 << QStringLiteral("failWithCode failed with error 77");
        QTest::newRow("caught by the script")
            << QStringLiteral("try { fail() } catch (e) { e.number + ':' + e.message }") << 0
            << QStringLiteral("42:custom failure");
        QTest::newRow("unhandled identifier") << QStringLiteral("unhandled()") << int(RaVuve::UnknownProperty)
                                              << QStringLiteral("unhandled failed with error 24");
        // Assigning a ReadOnly property is refused with ReadOnlyProperty.
        QTest::newRow("read-only") << QStringLiteral("version = 'x'") << int(RaVuve::ReadOnlyProperty)
                                   << QStringLiteral("version is read-only");
        QTest::newRow("read-only reads") << QStringLiteral("version") << 0 << QStringLiteral("1.0");
        // "secret" still reads as "s", but Object.keys lists only "echo", so the result is "s" +
        // "echo" = "secho".
        QTest::newRow("hidden reads but does not show") << QStringLiteral(
            "secret + Object.keys(this).filter(function (k) { return k == 'secret' || k == 'echo'; })")
                                                        << 0 << QStringLiteral("secho");
    }

    void evaluation()
    {
        QFETCH(QString, script);
        QFETCH(int, error);
        QFETCH(QString, text);
        // With an error, the result must be undefined and the message non-empty. Without one, only
        // the result's text is compared.
        const Engine::Evaluation evaluation = m_engine->evaluate(script);
        QCOMPARE(evaluation.error, error);
        if (error == 0) {
            QCOMPARE(evaluation.result.toString(), text);
        } else {
            QVERIFY(evaluation.result.isUndefined());
            if (!text.isEmpty())
                QCOMPARE(evaluation.errorMessage, text);
            QVERIFY(!evaluation.errorMessage.isEmpty());
        }
    }

    void propertiesReachTheComponent()
    {
        // The assignment goes through put, and the read through get, giving 7 + 1 = 8. The result
        // stays an Integer, not a double.
        const Engine::Evaluation evaluation = m_engine->evaluate(QStringLiteral("counter = 7; counter + 1"));
        QCOMPARE(evaluation.error, 0);
        QCOMPARE(evaluation.result.getInteger(), 8);
        QCOMPARE(evaluation.result.type(), Variant::Type::Integer);
        QCOMPARE(m_component->counter, 7);
    }

    void componentCodesAreUnique()
    {
        // A second component under the same code is refused, and the first one stays registered.
        QVERIFY(!m_engine->globalObject()->addComponent(RaVuve::fourCC("test"), std::make_unique<TestComponent>()));
        QCOMPARE(m_engine->globalObject()->component(RaVuve::fourCC("test")), m_component);
    }

    void propertyTable()
    {
        // A name or an id that is already taken is refused. Id 0 asks the table to choose one,
        // placed in [0x10000, 0x01000000) and distinct for each entry.
        RaVuve::LivePropertyManager table({{QStringLiteral("a"), 1, RaVuve::Method, QString()}});
        QVERIFY(!table.registerProperty({QStringLiteral("a"), 2, RaVuve::Method, QString()}));
        QVERIFY(!table.registerProperty({QStringLiteral("b"), 1, RaVuve::Method, QString()}));
        QVERIFY(table.registerProperty({QStringLiteral("b"), 0, RaVuve::ReadWrite | RaVuve::Hidden, QString()}));
        QVERIFY(table.registerProperty({QStringLiteral("c"), 0, RaVuve::ReadOnly, QString()}));
        const PropertyEntry *b = table.find(QStringLiteral("b"));
        const PropertyEntry *c = table.find(QStringLiteral("c"));
        QVERIFY(b && c);
        QVERIFY(b->id >= 0x10000 && b->id < 0x01000000 && b->id != c->id);
        QCOMPARE(table.find(b->id), b);
        // Hidden is a flag on top of the base kind, so baseKind still reports ReadWrite.
        QVERIFY(b->isHidden() && b->baseKind() == RaVuve::ReadWrite);
        QVERIFY(!table.find(QStringLiteral("d")));
    }

    void argumentTypes_data()
    {
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QStringList>("types");
        // A leading field without a colon is the result type and is dropped. Only the argument
        // types remain, with their case kept.
        QTest::newRow("result and arguments") << QStringLiteral("boolean,timeout:number,launchParams:string")
                                              << QStringList{QStringLiteral("number"), QStringLiteral("string")};
        QTest::newRow("argument only") << QStringLiteral("temp:String") << QStringList{QStringLiteral("String")};
        QTest::newRow("result only") << QStringLiteral("boolean") << QStringList{};
        QTest::newRow("none") << QString() << QStringList{};
    }

    void argumentTypes()
    {
        QFETCH(QString, signature);
        const PropertyEntry entry{QStringLiteral("f"), 1, RaVuve::Method, signature};
        QTEST(entry.argumentTypes(), "types");
    }

    void variantConversions_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<bool>("truth");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<bool>("fitsInteger");
        // One Variant is reset for each row, and each row takes its own copy.
        Variant v;
        QTest::newRow("undefined") << v << QStringLiteral("undefined") << qint64(0) << false << false << false;
        v.setNull();
        QTest::newRow("null") << v << QStringLiteral("null") << qint64(0) << false << false << false;
        v.setBool(true);
        QTest::newRow("true") << v << QStringLiteral("true") << qint64(1) << true << false << true;
        v.setInteger(-12);
        QTest::newRow("integer") << v << QStringLiteral("-12") << qint64(-12) << true << true << true;
        v.setDouble(2.75);
        // A double converts to an integer by dropping the fraction: 2.75 gives 2.
        QTest::newRow("double") << v << QStringLiteral("2.75") << qint64(2) << true << true << true;
        v.setDouble(1e300);
        QTest::newRow("huge double") << v << QStringLiteral("1e+300") << std::numeric_limits<qint64>::max() << true
                                     << true << false;
        v.setDouble(std::nan(""));
        QTest::newRow("NaN") << v << QStringLiteral("NaN") << qint64(0) << false << true << false;
        v.setDouble(-std::numeric_limits<double>::infinity());
        QTest::newRow("-infinity") << v << QStringLiteral("-Infinity") << std::numeric_limits<qint64>::min() << true
                                   << true << false;
        // 2^63 clamps to the largest qint64 and does not fit. -2^63 is exactly the smallest
        // qint64, so it fits.
        v.setDouble(9223372036854775808.0);
        QTest::newRow("2^63") << v << QStringLiteral("9223372036854776000") << std::numeric_limits<qint64>::max()
                              << true << true << false;
        v.setDouble(-9223372036854775808.0);
        QTest::newRow("-2^63") << v << QStringLiteral("-9223372036854776000") << std::numeric_limits<qint64>::min()
                               << true << true << true;
        v.setString(QStringLiteral("1e400"));
        // Text that overflows a double is true but is not a number. " 42 " scans as 42 despite the
        // spaces.
        QTest::newRow("overflowing text") << v << QStringLiteral("1e400") << qint64(0) << true << false << false;
        v.setString(QStringLiteral(" 42 "));
        QTest::newRow("numeric text") << v << QStringLiteral(" 42 ") << qint64(42) << true << true << true;
        v.setString(QStringLiteral("abc"));
        QTest::newRow("text") << v << QStringLiteral("abc") << qint64(0) << true << false << false;
        v.setString(QString());
        // Empty text is false and converts to 0.
        QTest::newRow("empty text") << v << QString() << qint64(0) << false << false << false;
    }

    void variantConversions()
    {
        QFETCH(Variant, value);
        QTEST(value.toString(), "text");
        QTEST(value.getInteger(), "integer");
        QTEST(value.getBool(), "truth");
        double number = 0;
        QTEST(value.scanDouble(&number), "isNumber");
        qint64 integer = 0;
        QTEST(value.scanInteger(&integer), "fitsInteger");
    }
};

QTEST_GUILESS_MAIN(tst_ScriptCore)
#include "tst_scriptcore.moc"
