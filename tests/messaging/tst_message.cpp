/*
 * Unit tests for the Message wire format. They cover a new message's defaults, header ordering and
 * replacement, copying, the exact line-by-line text that toText writes, the inputs toText refuses,
 * and how fromText reads text back, including legacy version and status lines and several messages
 * in one buffer. Two helpers build an addressed message and render its text, with a marker string
 * when rendering fails. The fixture holds a FixedClock pinned to one second, so timestamps in the
 * expected text are known; the one test that moves the clock sets it back at its end.
 */
#include "fixedclock.h"
#include "messaging/message.h"
#include "testroot.h"

#include <QCoreApplication>
#include <QTest>

using ScObjects::SoString;
using ScObjects::Confluo::Header;
using ScObjects::Confluo::Message;

namespace {

// The fixed clock second. Every new Message takes it as its timestamp, and it shows up in the
// expected text as "Timestamp: 1700000000".
constexpr quint64 now = 1700000000;

// Expected Sender-ID value. It depends on this process's id, so the expected text has to be built
// at run time rather than written as a literal.
QByteArray senderId()
{
    return "localhost:win" + QByteArray::number(QCoreApplication::applicationPid());
}

// Sets target and sender, which toText needs to be non-empty (see the refusal rows). The type
// defaults to the one a new Message already has.
Message addressed(const QByteArray &type = "Scriptane")
{
    Message message;
    message.target = "a";
    message.sender = "b";
    message.type = type;
    return message;
}

// When toText refuses, this returns a marker that no expected text equals, so a refusal fails the
// comparison instead of comparing empty text.
QByteArray wireText(const Message &message)
{
    SoString text;
    if (!message.toText(&text))
        return "<failed>";
    return text;
}

} // namespace

class tst_Message : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;
    // Pins the clock at now so default timestamps and the written Timestamp line are predictable.
    // Any test that moves it must set it back.
    FixedClock m_clock{now};

private Q_SLOTS:
    void newMessageHasDefaults()
    {
        const Message message;
        QCOMPARE(message.type, "Scriptane");
        QCOMPARE(message.version, "2.05");
        QCOMPARE(message.timestamp, now);
        QCOMPARE(message.received, Message::Absent);
        QCOMPARE(message.result, Message::Absent);
        QCOMPARE(message.error, Message::Absent);
        QVERIFY(message.target.isEmpty() && message.sender.isEmpty() && message.request.isEmpty());
        QCOMPARE(message.serialNumber, 0u);
        QVERIFY(message.headers().isEmpty());
    }

    // Trace of the header list: A is added, then B goes in front of it, and the empty name is
    // dropped. Setting A again replaces its value in place, so B stays first. Lower-case a is a
    // new name and goes in front, giving a, B, A.
    void setHeaderPutsNewOnesFirstAndReplacesByExactName()
    {
        Message message;
        message.setHeader("A", "1");
        message.setHeader("B", "2");
        message.setHeader("", "ignored");
        message.setHeader("A", "3");
        message.setHeader("a", "4"); // names are case-sensitive
        const QList<Header> expected{{"a", "4"}, {"B", "2"}, {"A", "3"}};
        QCOMPARE(message.headers(), expected);
        QCOMPARE(message.header("A").value_or("none"), "3");
        QVERIFY(!message.header("C").has_value());
    }

    // Sets each plain field to a non-default value so the copy check below proves that every field
    // is carried over.
    void copyTakesEveryFieldAndReaddsHeaders()
    {
        Message original = addressed("Foo");
        original.timeout = 7;
        original.request = "Result";
        original.serialNumber = 9;
        original.received = 4;
        original.body = "x";
        original.version = "1.0";
        original.digestStatus = "REJECTED";
        original.setHeader("A", "1");
        original.setHeader("B", "2");

        const Message copy(original);
        QCOMPARE(copy.target, "a");
        QCOMPARE(copy.sender, "b");
        QCOMPARE(copy.type, "Foo");
        QCOMPARE(copy.timeout, 7u);
        QCOMPARE(copy.request, "Result");
        QCOMPARE(copy.serialNumber, 9u);
        QCOMPARE(copy.received, 4u);
        QCOMPARE(copy.body, "x");
        QCOMPARE(copy.version, "1.0");
        QCOMPARE(copy.digestStatus, "REJECTED");
        // Re-adding in list order puts the oldest header first.
        const QList<Header> expected{{"A", "1"}, {"B", "2"}};
        // The original lists B before A because B was set last; the copy lists A before B, the
        // reverse.
        QCOMPARE(copy.headers(), expected);

        original.type.clear();
        Message assigned;
        assigned = original;
        QCOMPARE(assigned.type, "Scriptane");
    }

    // Order of the minimal message: Version, Target, Sender, Sender-ID, Type, Timestamp and
    // Serial-Number, then Content-Length and the empty line that ends the header block. Timestamp
    // alone has a blank after its colon.
    void minimalMessageIsSevenLinesThenLengthAndEmptyLine()
    {
        const QByteArray expected = "@CF>Version:2.05\n"
                                    "Target:a\n"
                                    "Sender:b\n"
                                    "Sender-ID:"
            + senderId()
            + "\n"
              "Type:Scriptane\n"
              "Timestamp: 1700000000\n"
              "Serial-Number:0\n"
              "Content-Length:0\n"
              "\n";
        QCOMPARE(wireText(addressed()), expected);
    }

    // Optional lines go in fixed places: Timeout after Sender-ID, Response-Request after Type,
    // then custom headers in list order (newest first, so X-Two comes before X-One), and Received,
    // Result and Error after Serial-Number.
    void optionalLinesAppearInTheirPlaces()
    {
        Message message = addressed();
        message.timeout = 30;
        message.request = "ReceivedProcessed";
        message.serialNumber = 12;
        message.received = 1;
        message.result = 2;
        message.error = 3;
        message.body = "héllo"; // the length counts bytes
        message.setHeader("X-One", "1");
        message.setHeader("X-Two", "2");
        // "héllo" is five characters but six bytes in UTF-8, so Content-Length is 6.
        const QByteArray expected = "@CF>Version:2.05\n"
                                    "Target:a\n"
                                    "Sender:b\n"
                                    "Sender-ID:"
            + senderId()
            + "\n"
              "Timeout:30\n"
              "Type:Scriptane\n"
              "Response-Request:ReceivedProcessed\n"
              "X-Two:2\n"
              "X-One:1\n"
              "Timestamp: 1700000000\n"
              "Serial-Number:12\n"
              "Received:1\n"
              "Result:2\n"
              "Error:3\n"
              "Content-Length:6\n"
              "\n"
              "héllo";
        QCOMPARE(wireText(message), expected);
    }

    // 0x100000005 has bit 32 set and a low word of 5. The written Timeout is 5, so on writing,
    // values above 32 bits wrap instead of saturating.
    void sixtyFourBitFieldsWriteTheirLowThirtyTwoBits()
    {
        Message message = addressed("");
        message.timeout = 0x100000005ull;
        const QByteArray text = wireText(message);
        QVERIFY2(text.contains("\nTimeout:5\n"), text);
        QVERIFY2(!text.contains("\nType:"), text); // an empty type is left out
    }

    // Each row names one field and a value to put there: an empty address, or a line feed or
    // header-name colon that would split a line or forge a new one in the output.
    void toTextRefusesWhatTheLineFormatCannotCarry_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("empty target") << QByteArray("target") << QByteArray();
        QTest::newRow("empty sender") << QByteArray("sender") << QByteArray();
        QTest::newRow("line feed in target") << QByteArray("target") << QByteArray("a\nType:Debug");
        QTest::newRow("line feed in type") << QByteArray("type") << QByteArray("Foo\nTarget:x");
        QTest::newRow("line feed in request") << QByteArray("request") << QByteArray("Result\n");
        QTest::newRow("line feed in header value") << QByteArray("header value") << QByteArray("v\nTarget:evil");
        QTest::newRow("line feed in header name") << QByteArray("header name") << QByteArray("X\nTarget");
        QTest::newRow("colon in header name") << QByteArray("header name") << QByteArray("X:Y");
    }

    void toTextRefusesWhatTheLineFormatCannotCarry()
    {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, value);
        Message message = addressed();
        // Header rows go through setHeader. The "header name" rows use the value as the name and
        // "v" as the header's value.
        if (field == "target")
            message.target = value;
        else if (field == "sender")
            message.sender = value;
        else if (field == "type")
            message.type = value;
        else if (field == "request")
            message.request = value;
        else if (field == "header value")
            message.setHeader("X", value);
        else
            message.setHeader(value, "v");
        // Pre-filled so the check below proves that a refused toText leaves its output untouched
        // rather than writing partial text.
        SoString text = "untouched";
        QVERIFY(!message.toText(&text));
        QCOMPARE(text, "untouched");
    }

    void reservedCustomHeadersAreEscaped_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::newRow("2.05") << QByteArray("2.05");
        QTest::newRow("3.0") << QByteArray("3.0");
    }

    // Under 2.05 and 3.0, a custom header named like a field (Target) is written with the @HDR>
    // prefix so a reader does not take it for the field. An ordinary name is written bare.
    void reservedCustomHeadersAreEscaped()
    {
        QFETCH(QByteArray, version);
        Message message = addressed();
        message.version = version;
        message.setHeader("Target", "t2");
        message.setHeader("Plain", "p"); // never escaped
        const QByteArray text = wireText(message);
        QVERIFY2(text.contains("\n@HDR>Target:t2\n"), text);
        QVERIFY2(text.contains("\nPlain:p\n"), text);
    }

    // Every custom header reads back as itself, under its own name, or the
    // message is not written at all: a header must never turn into a field.
    void customHeaderNamesReadBackOrAreRefused_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("written");
        // From 2.05 on, every one of these names can be written, including names that already
        // carry the @HDR> or @CF> prefix, and each reads back unchanged.
        for (const char *version : {"2.05", "3.0"}) {
            for (const char *name :
                 {"Target", "@HDR>Target", "@HDR>x", "@CF>MD5", "@CF>Digest", "Version", "@CF>Version"})
                QTest::addRow("%s %s", version, name) << QByteArray(version) << QByteArray(name) << true;
        }
        // Versions 1.0 and 2.0 have no escaping, so a field-like name makes toText refuse. A name
        // that already carries @HDR> is written as it is and, under those versions, keeps its
        // prefix when read back.
        for (const char *version : {"1.0", "2.0"}) {
            for (const char *name : {"Target", "Version", "@CF>MD5"})
                QTest::addRow("%s %s", version, name) << QByteArray(version) << QByteArray(name) << false;
            QTest::addRow("%s @HDR>x", version) << QByteArray(version) << QByteArray("@HDR>x") << true;
        }
    }

    void customHeaderNamesReadBackOrAreRefused()
    {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, name);
        QFETCH(bool, written);
        Message message = addressed();
        message.version = version;
        message.setHeader(name, "evil");
        SoString text;
        // The expected return of toText is the row's written flag, so the refusal itself is
        // checked.
        QCOMPARE(message.toText(&text), written);
        if (!written)
            return;
        // The read must restore the version, keep the real target "a" rather than the header's
        // "evil", and find the header under the exact name it was set with.
        Message read;
        read.fromText(text);
        QCOMPARE(read.version, version);
        QCOMPARE(read.target, "a");
        QCOMPARE(read.header(name).value_or("none"), "evil");
    }

    // The body holds a header-like line and an empty line, so the reader has to find its end by
    // Content-Length alone. The header value keeps its colon, its double blank and its trailing
    // blank.
    void roundTripKeepsEveryField()
    {
        Message message = addressed("Custom");
        message.timeout = 45;
        message.request = "Result Error";
        message.serialNumber = 77;
        message.body = "first line\nTarget:not a header\n\nlast";
        message.setHeader("X-Key", "value with : colon and  blanks ");
        const QByteArray text = wireText(message);

        Message read;
        // fromText returns the number of bytes it consumed. For one complete message that is the
        // whole text.
        QCOMPARE(read.fromText(text), text.size());
        QCOMPARE(read.version, "2.05");
        QCOMPARE(read.target, "a");
        QCOMPARE(read.sender, "b");
        QCOMPARE(read.type, "Custom");
        QCOMPARE(read.timeout, 45u);
        QCOMPARE(read.request, "Result Error");
        QCOMPARE(read.serialNumber, 77u);
        QCOMPARE(read.timestamp, now);
        QCOMPARE(read.contentLength, quint32(message.body.size()));
        QCOMPARE(read.body, message.body);
        QCOMPARE(read.header("X-Key").value_or("none"), "value with : colon and  blanks ");
        // Sender-ID is written but is not one of the fields checked above; reading keeps it as an
        // ordinary header.
        QCOMPARE(read.header("Sender-ID").value_or("none"), senderId());
        // No digest line was written, so the status after reading is NODIGEST.
        QCOMPARE(read.digestStatus, "NODIGEST");
    }

    // With no version line the reader assumes 1.0, and an empty @CF>Version line gives an empty
    // version. A bare "Version:2.0" line yields "@CF>2.0", as the last row expects.
    void versionLinesSetVersion_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("version");
        QTest::newRow("none") << QByteArray("Target:a\n\n") << QByteArray("1.0");
        QTest::newRow("current") << QByteArray("@CF>Version:2.05\n\n") << QByteArray("2.05");
        QTest::newRow("empty") << QByteArray("@CF>Version:\n\n") << QByteArray("");
        QTest::newRow("legacy line") << QByteArray("Version:2.0\n\n") << QByteArray("@CF>2.0");
    }

    void versionLinesSetVersion()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, version);
        Message message;
        message.fromText(text);
        QCOMPARE(message.version, version);
    }

    // Under 2.05 the @HDR> prefix is stripped, so "@HDR>Target" becomes header Target. Under 2.0,
    // or with no version line, the name keeps its prefix. In every row the plain Target line still
    // sets the target.
    void escapePrefixIsRemovedOnlyWhenEscaping_data()
    {
        QTest::addColumn<QByteArray>("versionLine");
        QTest::addColumn<QByteArray>("headerName");
        QTest::newRow("2.05") << QByteArray("@CF>Version:2.05\n") << QByteArray("Target");
        QTest::newRow("2.0") << QByteArray("@CF>Version:2.0\n") << QByteArray("@HDR>Target");
        QTest::newRow("no version") << QByteArray() << QByteArray("@HDR>Target");
    }

    void escapePrefixIsRemovedOnlyWhenEscaping()
    {
        QFETCH(QByteArray, versionLine);
        QFETCH(QByteArray, headerName);
        Message message;
        message.fromText(QByteArray(versionLine + "Target:a\n@HDR>Target:b\n\n"));
        QCOMPARE(message.target, "a");
        QCOMPARE(message.header(headerName).value_or("none"), "b");
    }

    // firstText has two extra line feeds after its body, and the buffer ends with one more.
    // Reading the buffer returns firstText.size(), so line feeds after a body are consumed with
    // that message, and the next read starts right at the second message.
    void backToBackMessagesShareOneBuffer()
    {
        Message first = addressed();
        first.body = "one";
        Message second = addressed();
        second.body = "two\n";
        const QByteArray firstText = wireText(first) + "\n\n";
        const QByteArray buffer = firstText + wireText(second) + "\n";

        Message read;
        const qsizetype rest = read.fromText(buffer);
        QCOMPARE(rest, firstText.size());
        QCOMPARE(read.body, "one");
        Message next;
        // A view slice of what is left. The second read consumes all of it, including the final
        // extra line feed.
        QCOMPARE(next.fromText(QByteArrayView(buffer).sliced(rest)), buffer.size() - rest);
        QCOMPARE(next.body, "two\n"); // the body's own line feed is part of it

        // readAll splits the same buffer into the same two messages.
        const auto all = Message::readAll(buffer);
        QCOMPARE(all.size(), size_t(2));
        QCOMPARE(all.at(0)->body, "one");
        QCOMPARE(all.at(1)->body, "two\n");
    }

    void bodyIsDelimitedOnlyByItsLength_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qsizetype>("rest");
        // The expected rest is the header bytes plus the body: 18 + 1 + 20 = 39. The empty lines
        // inside the body do not end it.
        QTest::newRow("header-like lines") << QByteArray("Content-Length:20\n\nTarget:x\n\nType:y\n\nzz")
                                           << QByteArray("Target:x\n\nType:y\n\nzz") << qsizetype(39);
        // 17 + 1 + 2 = 20, leaving "cdef" for the next read.
        QTest::newRow("shorter than the rest")
            << QByteArray("Content-Length:2\n\nabcdef") << QByteArray("ab") << qsizetype(20);
        // A length past the end of the text takes only what is there: 19 + 3 = 22.
        QTest::newRow("longer than the rest")
            << QByteArray("Content-Length:99\n\nabc") << QByteArray("abc") << qsizetype(22);
        // Without Content-Length the body is empty, and reading stops after the empty line at byte
        // 10, leaving "abc" unread.
        QTest::newRow("no length") << QByteArray("Target:a\n\nabc") << QByteArray() << qsizetype(10);
        // Without the empty line the whole text is header; all 25 bytes are consumed and no body
        // is read.
        QTest::newRow("no empty line") << QByteArray("Content-Length:3\nTarget:a") << QByteArray() << qsizetype(25);
    }

    void bodyIsDelimitedOnlyByItsLength()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, body);
        QFETCH(qsizetype, rest);
        Message message;
        QCOMPARE(message.fromText(text), rest);
        QCOMPARE(message.body, body);
    }

    // Legacy Received, Result and Error lines fold into the type as prefixes: the default
    // Scriptane is dropped, and a type equal to the prefix is not doubled. The status value
    // becomes the serial number; with all three present it is the Error value, 3. The lower-case
    // debug type leaves both type and status as they were read.
    void legacyStatusFoldsIntoType_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<quint32>("serial");
        QTest::newRow("received, default type")
            << QByteArray("Type:Scriptane\nReceived:17\n") << QByteArray("Received") << 17u;
        QTest::newRow("received, custom type")
            << QByteArray("Type:Foo\nReceived:17\n") << QByteArray("ReceivedFoo") << 17u;
        QTest::newRow("result, custom type") << QByteArray("Type:Foo\nResult:5\n") << QByteArray("ResultFoo") << 5u;
        QTest::newRow("already that type") << QByteArray("Type:Error\nError:3\n") << QByteArray("Error") << 3u;
        QTest::newRow("all three in order")
            << QByteArray("Type:Foo\nError:3\nResult:2\nReceived:1\n") << QByteArray("ErrorResultReceivedFoo") << 3u;
        QTest::newRow("debug keeps them")
            << QByteArray("Type:debug\nSerial-Number:4\nReceived:17\n") << QByteArray("debug") << 4u;
        QTest::newRow("none") << QByteArray("Type:Foo\nSerial-Number:4\n") << QByteArray("Foo") << 4u;
    }

    void legacyStatusFoldsIntoType()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QByteArray, type);
        QFETCH(quint32, serial);
        Message message;
        message.fromText(QByteArray("Target:a\n" + lines + "\n"));
        QCOMPARE(message.type, type);
        QCOMPARE(message.serialNumber, serial);
        // Folding clears the status fields; only the debug row keeps Received as read.
        if (type != "debug") {
            QCOMPARE(message.received, Message::Absent);
            QCOMPARE(message.result, Message::Absent);
            QCOMPARE(message.error, Message::Absent);
        } else {
            QCOMPARE(message.received, 17u);
        }
    }

    // A Timeout line without a Timestamp line takes the clock at reading time (now + 100), while
    // an explicit Timestamp line wins over the clock.
    void timeoutWithoutTimestampIsStampedWhenRead()
    {
        Message message;
        m_clock.set(now + 100); // reading happens later than creating
        message.fromText("Target:a\nTimeout:30\n\n");
        QCOMPARE(message.timestamp, now + 100);

        Message stamped;
        stamped.fromText("Target:a\nTimeout:30\nTimestamp: 12\n\n");
        QCOMPARE(stamped.timestamp, 12u);
        // Set the clock back, because the other tests expect now.
        m_clock.set(now);
    }

    // fromText resets the message before reading, so nothing set earlier survives. Type stays
    // empty rather than taking the default because the text has no Type line, and version falls
    // back to 1.0 because no version line was read.
    void readingIntoAUsedMessageEmptiesItFirst()
    {
        Message message = addressed("Foo");
        message.setHeader("Old", "1");
        message.body = "old";
        message.request = "Result";
        message.serialNumber = 5;
        message.fromText("Target:new\n\n");
        QCOMPARE(message.target, "new");
        QVERIFY(message.headers().isEmpty());
        QVERIFY(message.type.isEmpty() && message.body.isEmpty() && message.request.isEmpty());
        QCOMPARE(message.serialNumber, 0u);
        QCOMPARE(message.version, "1.0");
    }

    // The twelve standard types match only with exact case, so "debug" is not standard, and
    // neither are a custom name or an empty type.
    void standardTypes_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("standard");
        for (const char *type : {"Scriptane", "Debug", "Receive", "Received", "Result", "Error", "Idle", "Timeout",
                                 "Log", "Ignore", "Processed", "Launched"})
            QTest::newRow(type) << QByteArray(type) << true;
        QTest::newRow("lower case") << QByteArray("debug") << false;
        QTest::newRow("custom") << QByteArray("Organizer_Trigger_Sync") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void standardTypes()
    {
        QFETCH(QByteArray, type);
        QFETCH(bool, standard);
        Message message;
        message.type = type;
        QCOMPARE(message.isStandardType(), standard);
    }
};

// Runs the tests with a QCoreApplication instead of a GUI application.
QTEST_GUILESS_MAIN(tst_Message)
#include "tst_message.moc"
