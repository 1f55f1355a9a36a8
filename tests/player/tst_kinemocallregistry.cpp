/*
 * Drives QtKinemoPlayer's registry of host callbacks by making the calls a runtime would make.
 * callApp passes an invoke document to CallAppFunction and returns the answer. init gives each
 * test a fresh player with no runtime and a Receiver whose slots record their calls. The tests
 * cover argument conversion and type matching, which of several registrations under one name is
 * called, a slot unregistering itself mid-call, slot results written back as XML, and dropping
 * callbacks whose receiver was deleted.
 */
#include "player/qtkinemoplayer.h"

#include <QRegularExpression>
#include <QTest>

// Calls from a movie reaching host slots: which entry is called, with what,
// and registrations that change while calls run. The player runs without a
// runtime; the movie's calls are made the way the runtime makes them.
class Receiver : public QObject
{
    Q_OBJECT
public:
    // Each slot appends its own description, so the list shows which slots ran, with what, and in
    // what order.
    QStringList calls;
    QtKinemoPlayer *player = nullptr;

public Q_SLOTS:
    void slotTyped(int number, qreal real, const QString &text, bool flag)
    {
        calls.append(QStringLiteral("typed %1 %2 %3 %4").arg(number).arg(real).arg(text).arg(flag));
    }
    void slotFirst() { calls.append("first"); }
    void slotSecond() { calls.append("second"); }
    void slotOnce()
    {
        calls.append("once");
        // Unregisters itself while the player is still dispatching to it. slotMayUnregisterItself
        // checks that this works and that the call depth returns to zero.
        player->unregisterCallback("once", this, "slotOnce");
    }
    // Doubles its input, so with an int prototype an argument of 21 is answered with
    // <number>42</number>.
    int slotCount(int value) { return value * 2; }
    QString slotText() { return QStringLiteral("a<b"); }
};

class tst_KinemoCallRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void callsSlotWithConvertedArguments_data();
    void callsSlotWithConvertedArguments();
    void lastRegisteredIsFoundFirst();
    void slotMayUnregisterItself();
    void returnsSlotResult_data();
    void returnsSlotResult();
    void forgetsDeletedReceivers();

private:
    QByteArray callApp(const QByteArray &request);
    std::unique_ptr<QtKinemoPlayer> m_player;
    std::unique_ptr<Receiver> m_receiver;
};

void tst_KinemoCallRegistry::init()
{
    // Points the runtime variable at a path that does not exist, so the player starts without a
    // runtime and callbacks are reached only through callApp.
    qputenv("DRAVIA_PLAYER_RUNTIME", "/nonexistent/libkinemplay.so");
    m_player = std::make_unique<QtKinemoPlayer>();
    m_receiver = std::make_unique<Receiver>();
    m_receiver->player = m_player.get();
}

QByteArray tst_KinemoCallRegistry::callApp(const QByteArray &request)
{
    char *result = nullptr;
    // CallAppFunction is reached through the TZRKinemoPlayerInstance base, the interface the
    // runtime calls.
    TZRKinemoPlayerInstance &instance = *m_player;
    if (instance.CallAppFunction(request.constData(), &result) != 0)
        return "nonzero";
    const QByteArray answer(result);
    // The answer buffer is released with std::free. A null result gives an empty answer, and
    // freeing null does nothing.
    std::free(result);
    return answer;
}

void tst_KinemoCallRegistry::callsSlotWithConvertedArguments_data()
{
    QTest::addColumn<QByteArray>("arguments");
    QTest::addColumn<QStringList>("calls");
    // Here 3 fills the int, 2.5 the qreal, "a" the QString and <true/> the bool, printed as 1. In
    // the next row the <null/> element is skipped rather than counted.
    QTest::newRow("matching") << QByteArray("<number>3</number><number>2.5</number><string>a</string><true/>")
                              << QStringList{"typed 3 2.5 a 1"};
    QTest::newRow("null skipped") << QByteArray("<number>3</number><null/><number>2.5</number><string>a</string>"
                                                "<false/>")
                                  << QStringList{"typed 3 2.5 a 0"};
    // <number>2</number> reads as an int, so no qreal is found for the second parameter. The call
    // fails with a "No such method" warning and nothing is recorded.
    QTest::newRow("wrong types not called") << QByteArray("<number>3</number><number>2</number><string>a</string>"
                                                          "<true/>")
                                            << QStringList{};
    QTest::newRow("too few not called") << QByteArray("<number>3</number>") << QStringList{};
}

void tst_KinemoCallRegistry::callsSlotWithConvertedArguments()
{
    QFETCH(QByteArray, arguments);
    QFETCH(QStringList, calls);
    m_player->registerCallback("X", m_receiver.get(), "slotTyped", QVariant());
    // Rows that expect no call also require the warning; QTest fails the row if the ignored
    // message never comes.
    if (calls.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No such method"));
    // Every row expects an empty answer because the registration has no return prototype.
    QCOMPARE(callApp("<invoke name=\"X\" returntype=\"javascript\"><arguments>" + arguments + "</arguments></invoke>"),
             QByteArray());
    QCOMPARE(m_receiver->calls, calls);
}

void tst_KinemoCallRegistry::lastRegisteredIsFoundFirst()
{
    m_player->registerCallback("go", m_receiver.get(), "slotFirst", QVariant());
    m_player->registerCallback("go", m_receiver.get(), "slotSecond", QVariant());
    // Registering the same receiver and slot again adds nothing, so slotSecond stays the latest
    // registration.
    m_player->registerCallback("go", m_receiver.get(), "slotFirst", QVariant()); // already there: no new entry
    // Only the latest registration runs, which gives "second". After slotSecond is unregistered,
    // "first" runs. The call to "Go" matches nothing, so names are case-sensitive.
    callApp("<invoke name=\"go\"><arguments/></invoke>");
    m_player->unregisterCallback("go", m_receiver.get(), "slotSecond");
    callApp("<invoke name=\"go\"><arguments/></invoke>");
    callApp("<invoke name=\"Go\"><arguments/></invoke>");
    QCOMPARE(m_receiver->calls, (QStringList{"second", "first"}));
}

void tst_KinemoCallRegistry::slotMayUnregisterItself()
{
    m_player->registerCallback("once", m_receiver.get(), "slotOnce", QVariant());
    callApp("<invoke name=\"once\"><arguments/></invoke>");
    // A depth of zero shows that the call whose slot unregistered itself still finished its own
    // bookkeeping.
    QCOMPARE(m_player->callDepth(), 0);
    // This second call finds no entry, so "once" is recorded only once until the slot is
    // registered again.
    callApp("<invoke name=\"once\"><arguments/></invoke>");
    QCOMPARE(m_receiver->calls, QStringList{"once"});
    m_player->registerCallback("once", m_receiver.get(), "slotOnce", QVariant());
    callApp("<invoke name=\"once\"><arguments/></invoke>");
    QCOMPARE(m_receiver->calls, (QStringList{"once", "once"}));
}

void tst_KinemoCallRegistry::returnsSlotResult_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QVariant>("prototype");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("int") << "slotCount" << QVariant(0) << QByteArray("<number>42</number>");
    QTest::newRow("string") << "slotText" << QVariant(QString()) << QByteArray("<string><![CDATA[a<b]]></string>");
    // Without a prototype the slot's result is dropped and the answer is empty.
    QTest::newRow("no prototype") << "slotText" << QVariant() << QByteArray();
}

void tst_KinemoCallRegistry::returnsSlotResult()
{
    QFETCH(QString, slot);
    QFETCH(QVariant, prototype);
    QFETCH(QByteArray, answer);
    m_player->registerCallback("ask", m_receiver.get(), slot, prototype);
    // Only slotCount takes an argument; 21 doubles to 42.
    const QByteArray argument = slot == "slotCount" ? "<number>21</number>" : "";
    QCOMPARE(callApp("<invoke name=\"ask\"><arguments>" + argument + "</arguments></invoke>"), answer);
}

void tst_KinemoCallRegistry::forgetsDeletedReceivers()
{
    auto other = std::make_unique<Receiver>();
    m_player->registerCallback("go", m_receiver.get(), "slotFirst", QVariant());
    m_player->registerCallback("go", other.get(), "slotSecond", QVariant());
    // Deleting the later receiver removes its entry, so the call falls to slotFirst on the
    // receiver that remains.
    other.reset();
    callApp("<invoke name=\"go\"><arguments/></invoke>");
    QCOMPARE(m_receiver->calls, QStringList{"first"});
}

QTEST_MAIN(tst_KinemoCallRegistry)
#include "tst_kinemocallregistry.moc"
