// Reading wire text that other processes wrote: whatever the bytes, reading
// stays inside the text, ends, and moves on.

#include "messaging/message.h"
#include "messaging/messageglobals.h"
#include "testroot.h"

#include <QRandomGenerator>
#include <QTest>

using ScObjects::Confluo::Message;
using ScObjects::ConfluoData::MessageGlobals;

namespace {

// Reads text as a receiving loop does, message after message, and checks
// that each read stays inside the text and makes progress.
int readAll(QByteArrayView text)
{
    int messages = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        Message message;
        const qsizetype used = message.fromText(text.sliced(pos));
        // A zero return on non-empty text would loop forever, and a return past the end would read
        // outside the text, so both fail the check.
        if (used <= 0 || used > text.size() - pos) {
            qWarning("fromText returned %lld for %lld bytes", qlonglong(used), qlonglong(text.size() - pos));
            return -1;
        }
        // The body is part of what was consumed, so it can never be longer than used.
        if (message.body.size() > used)
            return -1;
        pos += used;
        ++messages;
    }
    return messages;
}

QByteArray richMessage()
{
    return "@CF>MD5:0123456789ABCDEF\n@CF>Version:2.05\nTarget:zaveditor-9.0\nSender:zavlauncher-9.0\n"
           "Sender-ID:localhost:win42\nTimeout:30\nType:Foo\nResponse-Request:ReceivedResult\n@HDR>Target:x\n"
           "X-Custom:a:b\nTimestamp: 1700000000\nSerial-Number:7\nReceived:3\nResult:4\nError:5\n"
           "Content-Length:12\n\nbody\nTarget:y\n\n\n";
}

} // namespace

class tst_MessageHostile : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;

private Q_SLOTS:
    // Digest checking is switched on for each test so digest lines are actually checked, and
    // switched off in cleanup so it does not stay on afterwards.
    void init() { MessageGlobals::instance().setVerifyDigests(true); }
    void cleanup() { MessageGlobals::instance().setVerifyDigests(false); }

    void hostileInputs_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<quint32>("contentLength");
        QTest::newRow("empty") << QByteArray() << QByteArray() << 0u;
        QTest::newRow("line feeds only") << QByteArray("\n\n\n\n") << QByteArray() << 0u;
        QTest::newRow("colon only") << QByteArray(":") << QByteArray() << 0u;
        QTest::newRow("no line feed") << QByteArray("Target:abc") << QByteArray() << 0u;
        // A length past 32 bits saturates to 0xFFFFFFFF, and the body then takes only the three
        // bytes that are there.
        QTest::newRow("huge length") << QByteArray("Content-Length:99999999999999999999\n\nabc") << QByteArray("abc")
                                     << 0xFFFFFFFFu;
        QTest::newRow("largest length") << QByteArray("Content-Length:4294967295\n\nab") << QByteArray("ab")
                                        << 0xFFFFFFFFu;
        // A negative length reads as zero, so there is no body.
        QTest::newRow("negative length") << QByteArray("Content-Length:-5\n\nabc") << QByteArray() << 0u;
        // Blanks and a tab before the digits are skipped, and junk after them ends the number.
        // Both rows give length 3 and body "abc", leaving "d".
        QTest::newRow("blanks before length") << QByteArray("Content-Length: \t 3\n\nabcd") << QByteArray("abc") << 3u;
        QTest::newRow("junk after length") << QByteArray("Content-Length:3x\n\nabcd") << QByteArray("abc") << 3u;
        QTest::newRow("length without body") << QByteArray("Content-Length:10\n\n") << QByteArray() << 10u;
        QTest::newRow("length, no empty line") << QByteArray("Content-Length:10\n") << QByteArray() << 10u;
        // Without the colon the line is not Content-Length, so the length stays 0.
        QTest::newRow("missing colon") << QByteArray("Content-Length 3\n\nabc") << QByteArray() << 0u;
        // NUL bytes are ordinary data here. The explicit size of 32 keeps all of them, and the
        // body is two NULs.
        QTest::newRow("NUL bytes") << QByteArray("Tar\0get:a\nContent-Length:2\n\n\0\0\0", 32) << QByteArray("\0\0", 2)
                                   << 2u;
        // The length is still read as 2, but no body is taken from text whose lines end in "\r\n".
        QTest::newRow("carriage returns") << QByteArray("Content-Length:2\r\n\r\nab") << QByteArray() << 2u;
        QTest::newRow("escape prefix alone")
            << QByteArray("@CF>Version:2.05\n@HDR>:x\n@HDR>\n\n") << QByteArray() << 0u;
        QTest::newRow("empty digest lines")
            << QByteArray("@CF>MD5:\n@CF>Digest:\n@CF>MD5\nContent-Length:1\n\nx") << QByteArray("x") << 1u;
        // A digest line at the end with no line feed and no empty line: length 1 is kept and no
        // body is read.
        QTest::newRow("digest last") << QByteArray("Content-Length:1\n@CF>Digest:AB") << QByteArray() << 1u;
        QTest::newRow("binary") << QByteArray("\xff\xfe\x00\x01:\xff\n\x80\n\n", 10) << QByteArray() << 0u;
        // A one-megabyte line with no line feed must still end, with no body.
        QTest::newRow("long line") << QByteArray(1 << 20, 'x') << QByteArray() << 0u;
        // Every number here overflows its type. Only the body and length are checked, so none of
        // these numbers may stop the reading.
        QTest::newRow("huge numbers everywhere")
            << QByteArray("Timeout:18446744073709551616\nTimestamp:99999999999999999999999\nSerial-Number:4294967296\n"
                          "Received:4294967295\nResult:184467440737095516150\nContent-Length:1\n\nz")
            << QByteArray("z") << 1u;
    }

    void hostileInputs()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, body);
        QFETCH(quint32, contentLength);
        Message message;
        const qsizetype used = message.fromText(text);
        // used must lie inside the text, and non-empty text must consume at least one byte so that
        // a reading loop always moves on.
        QVERIFY(used >= 0 && used <= text.size());
        QVERIFY(text.isEmpty() || used > 0);
        QCOMPARE(message.body, body);
        QCOMPARE(message.contentLength, contentLength);
        // The same text, read as a stream of messages, must also stay inside its bounds.
        QVERIFY(readAll(text) >= 0);
    }

    void hugeNumbersSaturate()
    {
        Message message;
        message.fromText("Timeout:18446744073709551616\nSerial-Number:4294967296\nResult:99999999999\n\n");
        // 2^64 and 2^32 both saturate to 0xFFFFFFFF on reading, unlike writing, which keeps the
        // low 32 bits.
        QCOMPARE(message.timeout, 0xFFFFFFFFu);
        // The saturated Result reads as absent, so it does not fold.
        QCOMPARE(message.serialNumber, 0xFFFFFFFFu);
        QCOMPARE(message.type, "Scriptane");
    }

    void truncatedAnywhere()
    {
        const QByteArray text = richMessage();
        // Every prefix from empty to whole, so the cut falls inside the digest line, the escaped
        // header, the numbers and the body in turn.
        for (qsizetype length = 0; length <= text.size(); ++length) {
            const QByteArrayView prefix = QByteArrayView(text).first(length);
            Message message;
            const qsizetype used = message.fromText(prefix);
            QVERIFY2(used >= 0 && used <= length, QByteArray::number(length));
            // Only these two statuses are accepted for any prefix.
            QVERIFY2(message.digestStatus == "NODIGEST" || message.digestStatus == "REJECTED",
                     QByteArray::number(length));
            QVERIFY2(readAll(prefix) >= 0, QByteArray::number(length));
        }
    }

    void randomBytesAndFragments()
    {
        static const QByteArray fragments[]
            = {"\n",    ":",        "\n\n",     "Content-Length:",   "Target:",   "@CF>Version:",   "2.05",
               "1.0",   "@HDR>",    "@CF>MD5:", "@CF>Digest:",       "Received:", "Result:",        "Error:",
               "Type:", "Timeout:", "Version:", "4294967295",        "-1",        "99999999999999", "0",
               "7",     " ",        "\xff",     QByteArray(1, '\0'), "abc",       "Sender-ID:"};
        QRandomGenerator random(20240611); // fixed, so that a failure repeats
        for (int round = 0; round < 3000; ++round) {
            QByteArray text;
            // 1 to 59 pieces. One time in four a piece is a random byte; otherwise it is a
            // fragment that hits parser keywords, prefixes and boundary numbers.
            const int pieces = random.bounded(1, 60);
            for (int i = 0; i < pieces; ++i) {
                if (random.bounded(4) == 0) {
                    text.append(char(random.bounded(256)));
                } else {
                    text.append(fragments[random.bounded(int(std::size(fragments)))]);
                }
            }
            // The failure message shows the text in hex so the failing input can be rebuilt.
            QVERIFY2(readAll(text) >= 0, text.toHex());
        }
    }

    // A header block of many lines is read in linear time: this would not
    // end within the test's time limit if every header were searched for.
    void manyHeaders()
    {
        QByteArray distinct;
        QByteArray repeated;
        const int count = 200000;
        for (int i = 0; i < count; ++i) {
            distinct += "H" + QByteArray::number(i) + ":v\n";
            repeated += "Same:" + QByteArray::number(i) + "\n";
        }
        Message message;
        // Each of the 200000 distinct names goes in front, so the last one read comes first. The
        // return covers the whole block plus its closing empty line.
        QCOMPARE(message.fromText(QByteArray(distinct + '\n')), distinct.size() + 1);
        QCOMPARE(message.headers().size(), count);
        QCOMPARE(message.headers().first().name, "H" + QByteArray::number(count - 1));

        Message same;
        // Repeated names replace one header, leaving the last value; this text has no closing
        // empty line.
        same.fromText(repeated);
        QCOMPARE(same.headers().size(), 1);
        QCOMPARE(same.header("Same").value_or("none"), QByteArray::number(count - 1));
    }
};

QTEST_GUILESS_MAIN(tst_MessageHostile)
#include "tst_message_hostile.moc"
