/*
 * Checks the diagnostics text format and the nodes that MessageDiagnostics adds for messages,
 * queues and settings. A DiagnosticsTree collects nodes and writes each as one line "path;children
 * flag;label;value;". DiagnosticsTree::parse turns that text back into nodes, and
 * renderDiagnosticsReport lays the same text out as an indented report. Most tests read their
 * results back through parse, via byPath, so they check only what survives the text form.
 * FixedClock pins the current time, so message timestamps are known in advance.
 */
#include "fixedclock.h"
#include "messaging/diagnosticstree.h"
#include "messaging/message.h"
#include "messaging/messagediagnostics.h"
#include "messaging/messageglobals.h"

#include <QDateTime>
#include <QTest>

using ScObjects::DiagnosticsNode;
using ScObjects::DiagnosticsTree;
using ScObjects::SoString;
using ScObjects::Confluo::Message;
using ScObjects::ConfluoData::MessageGlobals;
namespace MessageDiagnostics = ScObjects::MessageDiagnostics;

namespace {

// Epoch seconds given to FixedClock; expected times come from localTime, so the test does not
// depend on the machine's time zone.
constexpr quint64 stamp = 1700000000;

QByteArray localTime(quint64 seconds)
{
    // Formats the seconds as HH:mm:ss in local time, the same shape the message nodes show.
    return QDateTime::fromSecsSinceEpoch(qint64(seconds)).toString(QStringLiteral("HH:mm:ss")).toLatin1();
}

// Parses the tree's own text and keys the nodes by path; if two nodes share a path, QMap::insert
// keeps the later one.
QMap<QByteArray, DiagnosticsNode> byPath(const DiagnosticsTree &tree)
{
    QMap<QByteArray, DiagnosticsNode> nodes;
    for (const DiagnosticsNode &node : DiagnosticsTree::parse(tree.text()))
        nodes.insert(node.path, node);
    return nodes;
}

} // namespace

class tst_Diagnostics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineFormat()
    {
        DiagnosticsTree tree;
        tree.addNode("/instances", DiagnosticsTree::Branch, "Instances", "1");
        tree.addNode("/instances/name", DiagnosticsTree::Leaf, "Name", "zavlauncher-9.0\n");
        tree.addNode("/instances/empty", DiagnosticsTree::Leaf, "Empty", "");
        // Branches write 1 and leaves write 0 in the second field. The trailing newline of
        // "zavlauncher-9.0\n" is dropped, and an empty value leaves two semicolons next to each
        // other.
        QCOMPARE(tree.text(),
                 "/instances;1;Instances;1;\n"
                 "/instances/name;0;Name;zavlauncher-9.0;\n"
                 "/instances/empty;0;Empty;;\n");
    }

    // Parsing stops at the first malformed line and keeps the nodes before it. The value ends at
    // the first semicolon after the label, so "/a;1;A;1;2;3;" still yields the value "1". A
    // missing final newline is accepted.
    void parsing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<DiagnosticsNode>>("nodes");
        const DiagnosticsNode a{"/a", true, "A", "1"};
        const DiagnosticsNode b{"/a/b", false, "B", ""};
        QTest::newRow("two lines") << QByteArray("/a;1;A;1;\n/a/b;0;B;;\n") << QList<DiagnosticsNode>{a, b};
        QTest::newRow("last line unterminated") << QByteArray("/a;1;A;1;\n/a/b;0;B;;") << QList<DiagnosticsNode>{a, b};
        QTest::newRow("missing separator ends parsing")
            << QByteArray("/a;1;A;1;\n/a/b;0;B\n/c;0;C;;\n") << QList<DiagnosticsNode>{a};
        QTest::newRow("semicolon cuts the value") << QByteArray("/a;1;A;1;2;3;\n") << QList<DiagnosticsNode>{a};
        QTest::newRow("empty") << QByteArray() << QList<DiagnosticsNode>{};
        // The explicit length 5 keeps the embedded NUL and the three semicolons after it; no node
        // comes out of it.
        QTest::newRow("garbage") << QByteArray("\xff\x00;;;", 5) << QList<DiagnosticsNode>{};
    }

    void parsing()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<DiagnosticsNode>, nodes);
        QCOMPARE(DiagnosticsTree::parse(text), nodes);
    }

    // Every node stays on its line, so the nodes after a multi-line value
    // are not lost to the reader.
    void multiLineValuesStayOnOneLine()
    {
        DiagnosticsTree tree;
        tree.addNode("/body", DiagnosticsTree::Leaf, "Text", "line 1\nline 2\n");
        tree.addNode("/after", DiagnosticsTree::Leaf, "After", "x");
        const QList<DiagnosticsNode> nodes = DiagnosticsTree::parse(tree.text());
        QCOMPARE(nodes.size(), 2);
        QCOMPARE(nodes.at(0).value, "line 1\\nline 2");
        QCOMPARE(nodes.at(1).label, "After");
    }

    // The report opens with a title and a rule of 22 dashes and closes with the same rule. Each
    // extra path segment adds one tab of indent. A branch prints "label: value" even when the
    // value is empty, a leaf with a value prints "label = value", and a leaf without a value
    // prints only its label.
    void report()
    {
        DiagnosticsTree tree;
        tree.addNode("/instances", DiagnosticsTree::Branch, "Instances", "1");
        tree.addNode("/instances/context", DiagnosticsTree::Branch, "Info", "");
        tree.addNode("/instances/context/name", DiagnosticsTree::Leaf, "Name", "zavlauncher-9.0");
        tree.addNode("/instances/context/status", DiagnosticsTree::Leaf, "Status", "");
        tree.addNode("/log", DiagnosticsTree::Leaf, "Log", "");
        const QByteArray rule = QByteArray(22, '-') + '\n';
        QCOMPARE(ScObjects::renderDiagnosticsReport(tree.text()),
                 "Confluo Diagnostics\n" + rule
                     + "Instances: 1\n"
                       "\tInfo: \n"
                       "\t\tName = zavlauncher-9.0\n"
                       "\t\tStatus\n"
                       "Log\n"
                     + rule);
    }

    // The message node's path is the prefix plus "msg" plus the serial number. Its label holds the
    // FixedClock time, and its value is the serial padded to eight digits. Fields left unset show
    // "undefined". The body leaf gives its byte count: "a;b\nc" is 5 bytes. Headers sit under
    // headers/<index>, with the header name as the label. This message gets no received or error
    // node.
    void messageNode()
    {
        FixedClock clock(stamp);
        Message message;
        message.serialNumber = 42;
        message.target = "zaveditor-9.0";
        message.sender = "zavlauncher-9.0";
        message.type = "Foo";
        message.body = "a;b\nc";
        message.result = 7;
        message.setHeader("Sender-ID", "localhost:win9");
        DiagnosticsTree tree;
        MessageDiagnostics::addMessage(tree, "/q", message);
        const auto nodes = byPath(tree);

        const DiagnosticsNode node = nodes.value("/q/msg42");
        QVERIFY(node.hasChildren);
        QCOMPARE(node.label, "msg[" + localTime(stamp) + "]");
        QCOMPARE(node.value, "00000042");
        const QList<QPair<QByteArray, QByteArray>> leaves{
            {"/q/msg42/version", "2.05"},           {"/q/msg42/target", "zaveditor-9.0"},
            {"/q/msg42/sender", "zavlauncher-9.0"}, {"/q/msg42/senderid", "localhost:win9"},
            {"/q/msg42/timeout", "undefined"},      {"/q/msg42/type", "Foo"},
            {"/q/msg42/request", "undefined"},      {"/q/msg42/timestamp", localTime(stamp)},
            {"/q/msg42/serialnumber", "42"},        {"/q/msg42/result", "7"},
            {"/q/msg42/body", "5 bytes"},           {"/q/msg42/body/text", "a"}, // the semicolon cuts it
        };
        for (const auto &[path, value] : leaves)
            QCOMPARE(nodes.value(path).value, value);
        QCOMPARE(nodes.value("/q/msg42/request").label, "Response-Request");
        QCOMPARE(nodes.value("/q/msg42/headers/0").label, "Sender-ID");
        QVERIFY(!nodes.contains("/q/msg42/received"));
        QVERIFY(!nodes.contains("/q/msg42/error"));
    }

    // Serials are zero-padded to at least eight digits, and longer ones are written in full;
    // 4000000000 still fits in a quint32.
    void serialNumberPadding_data()
    {
        QTest::addColumn<quint32>("serial");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("short") << 42u << QByteArray("00000042");
        QTest::newRow("eight digits") << 12345678u << QByteArray("12345678");
        QTest::newRow("ten digits") << 4000000000u << QByteArray("4000000000");
    }

    void serialNumberPadding()
    {
        QFETCH(quint32, serial);
        Message message;
        message.serialNumber = serial;
        DiagnosticsTree tree;
        MessageDiagnostics::addMessage(tree, "", message);
        // With an empty prefix the message node is the first line of the text; QTEST compares its
        // value with the row's "value" column.
        QTEST(DiagnosticsTree::parse(tree.text()).first().value, "value");
    }

    void emptyMessageNode()
    {
        Message message;
        // A zero timestamp is shown as "undefined" rather than as a time.
        message.timestamp = 0;
        DiagnosticsTree tree;
        MessageDiagnostics::addMessage(tree, "", message);
        const auto nodes = byPath(tree);
        // With no headers, the headers node becomes a single leaf holding "(no headers)" instead
        // of a branch.
        QCOMPARE(nodes.value("/msg0/headers").value, "(no headers)");
        QVERIFY(!nodes.value("/msg0/headers").hasChildren);
        QCOMPARE(nodes.value("/msg0/body").value, "(empty)");
        QCOMPARE(nodes.value("/msg0/timestamp").value, "undefined");
        QCOMPARE(nodes.value("/msg0/target").value, "undefined");
    }

    void queues_data()
    {
        QTest::addColumn<bool>("incoming");
        QTest::addColumn<bool>("setUp");
        QTest::addColumn<int>("messages");
        QTest::newRow("empty incoming") << true << true << 0;
        QTest::newRow("outgoing before setup") << false << false << 2;
    }

    // The queue node goes at prefix/in or prefix/out. Its value says whether init() has run, and
    // it has children only when messages are queued. Message nodes are found by their "msg["
    // label, and each one's path ends in msg<serial>.
    void queues()
    {
        QFETCH(bool, incoming);
        QFETCH(bool, setUp);
        QFETCH(int, messages);
        // The list is never resized after this, so the pointers taken into it stay valid for
        // addQueue.
        QList<Message> queued(messages);
        QList<const Message *> pointers;
        for (int i = 0; i < messages; ++i) {
            // Serials start at 1, so the first message node is expected at msg1.
            queued[i].serialNumber = quint32(i + 1);
            pointers.append(&queued[i]);
        }
        DiagnosticsTree tree;
        MessageDiagnostics::addQueue(
            tree, "/messages", incoming ? MessageDiagnostics::Queue::Incoming : MessageDiagnostics::Queue::Outgoing,
            setUp, pointers);
        const QList<DiagnosticsNode> nodes = DiagnosticsTree::parse(tree.text());
        const DiagnosticsNode queue = nodes.first();
        QCOMPARE(queue.path, incoming ? "/messages/in" : "/messages/out");
        QCOMPARE(queue.label, incoming ? "Incoming" : "Outgoing");
        QCOMPARE(queue.value, setUp ? "(main)" : "(main, init() hasn't been called)");
        QCOMPARE(queue.hasChildren, messages > 0);
        QStringList messagePaths;
        for (const DiagnosticsNode &node : nodes) {
            if (node.label.startsWith("msg["))
                messagePaths.append(QString::fromLatin1(node.path));
        }
        QCOMPARE(messagePaths.size(), messages);
        if (messages)
            QCOMPARE(messagePaths.first(), QStringLiteral("/messages/out/msg1"));
    }

    void settings()
    {
        MessageGlobals::instance().setAddDigests(true);
        DiagnosticsTree tree;
        MessageDiagnostics::addSettings(tree, "");
        // The global is reset right after addSettings, so later tests do not inherit the change.
        MessageGlobals::instance().setAddDigests(false);
        const auto nodes = byPath(tree);
        QCOMPARE(nodes.value("/messages").label, "Messages");
        QCOMPARE(nodes.value("/messages/version").value, "2.05");
        QCOMPARE(nodes.value("/messages/authentication").value, "ON");
        QCOMPARE(nodes.value("/messages/digest").value, "OFF");
    }
};

QTEST_GUILESS_MAIN(tst_Diagnostics)
#include "tst_diagnostics.moc"
