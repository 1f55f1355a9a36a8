/*
 * Exercises Platform::Mailslot, a named local datagram socket in the runtime folder, and
 * InterAppStream, which names, opens and sends over mailslots for application specifiers. The
 * tests cover name mapping for hostile or long names, datagrams with descriptors that must be
 * refused, letter case, the handover of a name from one owner to the next, size limits, full
 * queues, instance numbering and the exchange between processes. Helper functions build wire text,
 * inject raw datagrams and count open descriptors. Peer starts a mailslot_peer child process and
 * learns from its first output line which specifier it owns.
 */
#include "messaging/interappstream.h"
#include "messaging/message.h"
#include "messaging/peruseridentity.h"
#include "platform/machinepaths.h"
#include "platform/mailslot.h"
#include "testroot.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QtEndian>

#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using Platform::Mailslot;
using ScObjects::InterAppStream;
using ScObjects::SoString;
using ScObjects::Confluo::Message;

namespace {

// A mailslot_peer process; it is ended when the object goes.
class Peer
{
public:
    // Starts mailslot_peer with the specifier and "60" and forwards its error output. It then
    // checks every 100 ms, for up to 10 s, for a first line, and stops early if the child has
    // ended. An "OWN <specifier>" line gives the specifier the child actually took, which can
    // carry an instance suffix; any other line leaves it empty.
    explicit Peer(const QByteArray &specifier)
    {
        m_process.setProgram(QCoreApplication::applicationDirPath() + QLatin1String("/mailslot_peer"));
        m_process.setArguments({QString::fromUtf8(specifier), QStringLiteral("60")});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        const QDeadlineTimer deadline(10000);
        while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning)
            m_process.waitForReadyRead(100);
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("OWN "))
            m_specifier = line.mid(4);
    }
    // Closes the child's input and gives it 5 s to end on its own; after that it is killed.
    ~Peer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }

    // The specifier it owns; empty when it got none.
    QByteArray specifier() const { return m_specifier; }
    // Ends the child at once, with no chance to clean up; the dead-owner test relies on the socket
    // file being left behind.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    QByteArray m_specifier;
};

// Serializes a Message with only these fields set, through Message::toText, as the bytes a stream
// would send.
SoString wireText(const QByteArray &target, const QByteArray &sender, const QByteArray &body, quint32 serial = 0)
{
    Message message;
    message.target = target;
    message.sender = sender;
    message.body = body;
    message.serialNumber = serial;
    SoString text;
    message.toText(&text);
    return text;
}

// Counts the entries in /proc/self/fd, so this works only where that directory exists.
int openDescriptors()
{
    return int(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// Returns a memfd holding the content, or -1 if the write was short. The file offset is left at
// the end of the content.
int memoryFile(const QByteArray &content)
{
    const int fd = ::memfd_create("hostile", MFD_CLOEXEC);
    if (fd >= 0 && ::write(fd, content.constData(), size_t(content.size())) != content.size()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends one datagram with the given bytes and descriptors straight to the
// socket of a mailslot, as a hostile local process could; closes the
// descriptors afterwards, as that process would.
bool sendRaw(const QByteArray &name, const QByteArray &bytes, const QList<int> &descriptors)
{
    // Builds the socket address of the mailslot from Mailslot::socketPath, so the datagram reaches
    // the same file the mailslot listens on.
    const QByteArray path = QFile::encodeName(Mailslot::socketPath(name));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    iovec part{const_cast<char *>(bytes.constData()), size_t(bytes.size())};
    msghdr header{};
    header.msg_name = &address;
    header.msg_namelen = sizeof(address);
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    // Room for every descriptor in a single SCM_RIGHTS message; the buffer is attached only when
    // there are descriptors.
    QByteArray control(CMSG_SPACE(sizeof(int) * size_t(descriptors.size())), '\0');
    if (!descriptors.isEmpty()) {
        header.msg_control = control.data();
        header.msg_controllen = size_t(control.size());
        cmsghdr *rights = CMSG_FIRSTHDR(&header);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int) * size_t(descriptors.size()));
        std::memcpy(CMSG_DATA(rights), descriptors.constData(), sizeof(int) * size_t(descriptors.size()));
    }
    // It counts as sent only when sendmsg reports the full byte count.
    const bool sent = ::sendmsg(fd, &header, 0) == bytes.size();
    ::close(fd);
    // Closing the sender's copies leaves only those the receiver got, which is what the leak check
    // in hostileDescriptorsAreRefused measures.
    for (int descriptor : descriptors)
        ::close(descriptor);
    return sent;
}

// Writes the size as eight little-endian bytes, then pads with NULs or cuts the result to length.
// For example, sizeHeader(3, 4) keeps the bytes 03 00 00 00, and sizeHeader(3, 12) adds four NULs.
QByteArray sizeHeader(quint64 size, qsizetype length = 8)
{
    QByteArray header(8, Qt::Uninitialized);
    qToLittleEndian<quint64>(size, header.data());
    return header.leftJustified(length, '\0', true);
}

bool waitReadable(int fd, int ms)
{
    pollfd waiting{fd, POLLIN, 0};
    // Checks once for input; a wait of 0 ms checks without blocking, and a timeout or error gives
    // false.
    return ::poll(&waiting, 1, ms) > 0;
}

// Waits for one message on the stream and reads it.
bool receive(InterAppStream &stream, Message *message, int ms = 5000)
{
    // poll() loads one datagram into the stream only after the descriptor is readable, and take()
    // then hands it over.
    if (!waitReadable(stream.descriptor(), ms) || !stream.poll())
        return false;
    const SoString text = stream.take();
    // The parse counts only when fromText consumed the whole text.
    return message->fromText(text) == text.size();
}

} // namespace

class tst_Mailslot : public QObject
{
    Q_OBJECT

private:
    TestRoot m_root;

private Q_SLOTS:
    void hostileNamesStayInTheRuntimeFolder_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("dot dot") << QByteArray("..");
        QTest::newRow("dot") << QByteArray(".");
        QTest::newRow("climbing") << QByteArray("../../escape");
        QTest::newRow("slash") << QByteArray("a/b");
        QTest::newRow("NUL") << QByteArray("a\0b", 3);
        QTest::newRow("prefix then dots") << QByteArray("\\\\.\\mailslot\\..");
        QTest::newRow("binary") << QByteArray("\xff\x01\n%");
        QTest::newRow("very long") << QByteArray(4000, 'x');
    }

    // Each name has to map to a file directly inside the runtime folder, never "." or "..", and no
    // longer than 255 characters. The mapped mailslot must still carry a message.
    void hostileNamesStayInTheRuntimeFolder()
    {
        QFETCH(QByteArray, name);
        const QFileInfo path(Mailslot::socketPath(name));
        QCOMPARE(path.absolutePath(), Platform::MachinePaths::runtimeFolder());
        QVERIFY(path.fileName() != QLatin1String(".") && path.fileName() != QLatin1String(".."));
        QVERIFY(path.fileName().size() <= 255);

        Mailslot mailslot;
        QVERIFY2(mailslot.create(name), qPrintable(mailslot.errorString()));
        QCOMPARE(Mailslot::write(name, "hello"), Mailslot::Error::None);
        QByteArray message;
        QVERIFY(mailslot.read(&message));
        QCOMPARE(message, "hello");
    }

    // Large messages travel as a memory file whose descriptor the datagram
    // carries; anything else that carries descriptors is refused, and no
    // descriptor it brought stays open.
    void hostileDescriptorsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("descriptors");

        // A pipe whose write end is closed: a descriptor that is not a memory file, sent with a
        // size header.
        int pipeEnds[2] = {-1, -1};
        QVERIFY(::pipe2(pipeEnds, O_CLOEXEC) == 0);
        ::close(pipeEnds[1]);
        QTest::newRow("a pipe, not a memory file") << sizeHeader(5) << QList<int>{pipeEnds[0]};
        QTest::newRow("memory file shorter than announced") << sizeHeader(10) << QList<int>{memoryFile("abc")};
        QTest::newRow("announcing more than any message")
            << sizeHeader(quint64(Mailslot::maxMessageSize) + 1) << QList<int>{memoryFile("abc")};
        QTest::newRow("two memory files") << sizeHeader(3) << QList<int>{memoryFile("abc"), memoryFile("def")};
        QTest::newRow("eight memory files")
            << sizeHeader(3) << QList<int>{memoryFile("a"), memoryFile("b"), memoryFile("c"), memoryFile("d"),
                                           memoryFile("e"), memoryFile("f"), memoryFile("g"), memoryFile("h")};
        // Size headers of 4 and 12 bytes, which differ from the eight bytes sizeHeader writes.
        QTest::newRow("short size header") << sizeHeader(3, 4) << QList<int>{memoryFile("abc")};
        QTest::newRow("long size header") << sizeHeader(3, 12) << QList<int>{memoryFile("abc")};
        QTest::newRow("text with a descriptor") << QByteArray("Target:x\n\n") << QList<int>{memoryFile("abc")};
    }

    void hostileDescriptorsAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, descriptors);
        Mailslot mailslot;
        QVERIFY(mailslot.create("hostile-fd"));
        // sendRaw closes this row's descriptors, so they are taken out beforehand. Afterwards an
        // equal count shows that the mailslot closed every descriptor it received.
        const int before = openDescriptors() - int(descriptors.size());
        QVERIFY(sendRaw("hostile-fd", bytes, descriptors));
        QByteArray message;
        QVERIFY(mailslot.hasMessage());
        // The datagram did arrive, so hasMessage is true, yet read refuses it.
        QVERIFY(!mailslot.read(&message));
        QCOMPARE(openDescriptors(), before);

        // After the refusal the mailslot goes on accepting ordinary writes.
        QCOMPARE(Mailslot::write("hostile-fd", "next"), Mailslot::Error::None);
        QVERIFY(mailslot.read(&message));
        QCOMPARE(message, "next");
    }

    // Names match whatever their letter case, the mailslot prefix included: the second create
    // fails with NameTaken, and an upper-case write reaches the first owner.
    void namesIgnoreLetterCase()
    {
        Mailslot mailslot;
        QVERIFY(mailslot.create("\\\\.\\mailslot\\CaseTest"));
        Mailslot other;
        QVERIFY(!other.create("\\\\.\\mailslot\\casetest"));
        QCOMPARE(other.error(), Mailslot::Error::NameTaken);
        QCOMPARE(Mailslot::write("\\\\.\\MAILSLOT\\CASETEST", "x"), Mailslot::Error::None);
        QVERIFY(mailslot.hasMessage());
    }

    void nameIsFreeOnceClosed()
    {
        {
            const InterAppStream first("closing-1.0", InterAppStream::PerUserName);
            QVERIFY(first.isOpen());
            QVERIFY(!InterAppStream::probe("closing-1.0", InterAppStream::PerUserName));
        }
        QVERIFY(InterAppStream::probe("closing-1.0", InterAppStream::PerUserName));
        // Closing the owner also removes its socket file; the per-user mailslot name is
        // userPrefix() followed by the specifier.
        QVERIFY(!QFileInfo::exists(Mailslot::socketPath(ScObjects::BaseInterAppStream::userPrefix() + "closing-1.0")));
    }

    // A sender keeps its connection between writes; once the owner has
    // gone, a write says so, and the next owner of the name gets the next.
    void keptConnectionFollowsTheNameToItsNextOwner()
    {
        Platform::MailslotSender sender;
        auto owner = std::make_unique<Mailslot>();
        QVERIFY(owner->create("kept"));
        QByteArray message;
        for (const char *text : {"one", "two"}) {
            // "KEPT" and "kept" name the same mailslot, so the kept connection reaches the owner
            // created as "kept".
            QCOMPARE(sender.write("KEPT", text), Mailslot::Error::None);
            QVERIFY(owner->read(&message));
            QCOMPARE(message, QByteArray(text));
        }
        owner.reset();
        QCOMPARE(sender.write("kept", "lost"), Mailslot::Error::NotFound);
        Mailslot next;
        QVERIFY(next.create("kept"));
        QCOMPARE(sender.write("KEPT", "three"), Mailslot::Error::None);
        QVERIFY(next.read(&message));
        QCOMPARE(message, QByteArray("three"));
    }

    // An owner on its way out stops accepting first: every write that
    // succeeded before can still be read, every later one fails, through a
    // kept connection too, and the name is free for the next owner.
    void stoppedMailslotAnswersForWhatItTook()
    {
        Platform::MailslotSender kept;
        Mailslot owner;
        QVERIFY(owner.create("leaving"));
        QCOMPARE(kept.write("leaving", "one"), Mailslot::Error::None);
        QCOMPARE(Mailslot::write("leaving", "two"), Mailslot::Error::None);
        // Both the kept sender and a one-shot Mailslot::write get NotFound after this point.
        owner.stopAccepting();
        QCOMPARE(kept.write("leaving", "late"), Mailslot::Error::NotFound);
        QCOMPARE(Mailslot::write("leaving", "late"), Mailslot::Error::NotFound);
        QByteArray message;
        for (const char *text : {"one", "two"}) {
            QVERIFY(owner.hasMessage());
            QVERIFY(owner.read(&message));
            QCOMPARE(message, QByteArray(text));
        }
        QVERIFY(!owner.hasMessage());
        QVERIFY(!owner.read(&message));
        Mailslot next;
        // The next owner can claim the name while the stopped one is still open, and after the old
        // one closes, writes reach the new owner.
        QVERIFY(next.create("leaving"));
        owner.close();
        QCOMPARE(Mailslot::write("leaving", "three"), Mailslot::Error::None);
        QVERIFY(next.read(&message));
        QCOMPARE(message, QByteArray("three"));
    }

    void anySpecifierUpToTheLimitWorks()
    {
        // The specifier is 255 bytes long: "app-" plus 251 characters.
        const QByteArray specifier = "app-" + QByteArray(251, 'v');
        InterAppStream owner(specifier, InterAppStream::PerUserName);
        QVERIFY(owner.isOpen());
        InterAppStream sender("long-sender", InterAppStream::PerUserName);
        QVERIFY2(sender.send(specifier, "payload"), qPrintable(sender.lastError()));
        QVERIFY(waitReadable(owner.descriptor(), 5000));
        QVERIFY(owner.poll());
        QCOMPARE(owner.take(), "payload");
    }

    // A socket address holds about a hundred bytes; a deeper runtime folder
    // still works.
    void deepRuntimeFolderWorks()
    {
        // DRAVIA_ROOT moves the runtime folder into a 150-character directory under the test root;
        // the guard restores the old value on every way out.
        const QByteArray saved = qgetenv("DRAVIA_ROOT");
        const auto restore = qScopeGuard([&] { qputenv("DRAVIA_ROOT", saved); });
        qputenv("DRAVIA_ROOT", m_root.filePath(QString(150, QLatin1Char('d'))).toUtf8());
        QVERIFY(!Platform::MachinePaths::runtimeFolder().isEmpty());

        InterAppStream owner("deep-1.0", InterAppStream::PerUserName);
        QVERIFY(owner.isOpen());
        QVERIFY(!InterAppStream::probe("deep-1.0", InterAppStream::PerUserName));
        InterAppStream sender("deep-sender", InterAppStream::PerUserName);
        QVERIFY2(sender.send("deep-1.0", "deep"), qPrintable(sender.lastError()));
        QVERIFY(owner.poll());
        QCOMPARE(owner.take(), "deep");
    }

    // poll() loads one queued datagram, and take() hands it over and leaves the stream empty
    // again. hasPending reports what is still queued without loading it, so two sends need two
    // poll and take rounds, and a third poll finds nothing.
    void pollReadsOneMessageAtATime()
    {
        InterAppStream owner("polling-1.0", InterAppStream::PerUserName);
        QVERIFY(owner.isEmpty());
        QVERIFY(!owner.hasPending());
        QVERIFY(!owner.poll());
        InterAppStream sender("poll-sender", InterAppStream::PerUserName);
        const SoString first = wireText("polling-1.0", "poll-sender", "one");
        const SoString second = wireText("polling-1.0", "poll-sender", "two");
        QVERIFY(sender.send("polling-1.0", first));
        QVERIFY(sender.send("polling-1.0", second));

        QVERIFY(owner.hasPending());
        QVERIFY(owner.poll());
        QVERIFY(!owner.isEmpty());
        QCOMPARE(owner.take(), first);
        QVERIFY(owner.isEmpty());
        QVERIFY(owner.hasPending());
        QVERIFY(owner.poll());
        QCOMPARE(owner.take(), second);
        QVERIFY(!owner.hasPending());
        QVERIFY(!owner.poll());
    }

    void descriptorBecomesReadableWhenAMessageWaits()
    {
        InterAppStream owner("waking-1.0", InterAppStream::PerUserName);
        // The descriptor can be watched with poll(2): it is readable only while a datagram waits.
        // The sending stream is a temporary that goes away right after it sends.
        QVERIFY(owner.descriptor() >= 0);
        QVERIFY(!waitReadable(owner.descriptor(), 0));
        QVERIFY(InterAppStream("waker", InterAppStream::PerUserName).send("waking-1.0", "x"));
        QVERIFY(waitReadable(owner.descriptor(), 0));
    }

    // The sizes go past 4096, around 64 KiB and up to Mailslot::maxMessageSize; the
    // hostile-descriptor test above describes how large messages travel.
    void largeMessagesGoInOneWrite_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("above 4096") << qsizetype(5000);
        QTest::newRow("64 KiB") << qsizetype(64 * 1024);
        QTest::newRow("64 KiB + 1") << qsizetype(64 * 1024 + 1);
        QTest::newRow("1 MiB") << qsizetype(1024 * 1024);
        QTest::newRow("largest") << Mailslot::maxMessageSize;
    }

    void largeMessagesGoInOneWrite()
    {
        QFETCH(qsizetype, size);
        InterAppStream owner("large-1.0", InterAppStream::PerUserName);
        QByteArray body(size, Qt::Uninitialized);
        // A repeating a to z pattern, so bytes that are lost or out of place show up in the
        // comparison.
        for (qsizetype i = 0; i < size; ++i)
            body[i] = char('a' + i % 26);
        QVERIFY(InterAppStream("large-sender", InterAppStream::PerUserName).send("large-1.0", body));
        QVERIFY(owner.poll());
        QCOMPARE(owner.take(), body);
        QVERIFY(!owner.hasPending());
    }

    void failedSendsSayWhy_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<int>("error");
        QTest::newRow("too large") << QByteArray("refusing-1.0") << Mailslot::maxMessageSize + 1
                                   << int(Mailslot::Error::TooLarge);
        QTest::newRow("nobody there") << QByteArray("absent-1.0") << qsizetype(10) << int(Mailslot::Error::NotFound);
    }

    // A failed send must give a false result and a non-empty lastError. A raw Mailslot::write to
    // the same mapped name must return the exact error from the row: TooLarge even though the
    // target is open, and NotFound when nobody owns it.
    void failedSendsSayWhy()
    {
        QFETCH(QByteArray, target);
        QFETCH(qsizetype, size);
        QFETCH(int, error);
        InterAppStream owner("refusing-1.0", InterAppStream::PerUserName);
        InterAppStream sender("refused-sender", InterAppStream::PerUserName);
        QVERIFY(!sender.send(target, QByteArray(size, 'x')));
        QVERIFY(!sender.lastError().isEmpty());
        QCOMPARE(int(Mailslot::write(sender.mailslotName(target), QByteArray(size, 'x'))), error);
        QVERIFY(!owner.hasPending());
    }

    // An owner that reads nothing fills up; a sender then fails at once
    // instead of waiting, and succeeds again once there is room.
    void fullMailslotFailsWithoutHanging()
    {
        InterAppStream owner("stalled-1.0", InterAppStream::PerUserName);
        InterAppStream sender("stalled-sender", InterAppStream::PerUserName);
        int sent = 0;
        // Sends until the first failure, up to 5000 times; the checks that follow need the queue
        // to take at least one message and fewer than 5000.
        while (sent < 5000 && sender.send("stalled-1.0", "x"))
            ++sent;
        QVERIFY(sent > 0 && sent < 5000);
        // Once the queue is full, a raw write returns Full rather than blocking.
        QCOMPARE(Mailslot::write(sender.mailslotName("stalled-1.0"), "x"), Mailslot::Error::Full);
        // Taking one message off the queue makes room for the next send.
        QVERIFY(owner.poll());
        QVERIFY(sender.send("stalled-1.0", "x"));
    }

    void ownStreamTakesTheNextFreeInstance()
    {
        std::vector<std::unique_ptr<InterAppStream>> streams;
        // maxInstances + 1 streams must open: the base specifier first, then _1, _2 and so on,
        // inserted before the first dash. For example, stream 8 is "crowded_8-9.0-en_us". The
        // opens after the loop fail because every instance is taken.
        for (int i = 0; i <= InterAppStream::maxInstances; ++i) {
            streams.push_back(InterAppStream::openOwnStream("crowded-9.0-en_us"));
            QVERIFY(streams.back());
        }
        QCOMPARE(streams.at(0)->specifier(), "crowded-9.0-en_us");
        QCOMPARE(streams.at(1)->specifier(), "crowded_1-9.0-en_us");
        QCOMPARE(streams.at(8)->specifier(), "crowded_8-9.0-en_us");
        QVERIFY(!InterAppStream::openOwnStream("crowded-9.0-en_us"));
        // A specifier that names its instance gets no other.
        QVERIFY(!InterAppStream::openOwnStream("crowded_3-9.0-en_us"));
        // An empty specifier gets no stream.
        QVERIFY(!InterAppStream::openOwnStream(""));
    }

    void probeIsFalseWhileTheNameIsOwned()
    {
        // probe returns true only while nobody owns the name.
        QVERIFY(InterAppStream::probe("probed-1.0", InterAppStream::PerUserName));
        const auto own = InterAppStream::openOwnStream("probed-1.0");
        QVERIFY(own);
        QVERIFY(!InterAppStream::probe("probed-1.0", InterAppStream::PerUserName));
        QVERIFY(!InterAppStream::probe(own->specifier(), InterAppStream::PerUserName));
    }

    void namesCarryTheUserIdentityOrTheSharedPrefix()
    {
        const SoString userId
            = ScObjects::PerUserIdentity::get(QString::fromLatin1(ScObjects::PerUserIdentity::userIdValue));
        // A per-user name is the mailslot prefix, then "velmor", then the user identity, then the
        // specifier, each separated by a backslash; a shared name uses a single fixed prefix
        // joined to the specifier.
        QCOMPARE(InterAppStream("spec", InterAppStream::PerUserName).mailslotName("x"),
                 "\\\\.\\mailslot\\velmor\\" + userId + "\\x");
        QCOMPARE(InterAppStream("spec", InterAppStream::SharedName).mailslotName("x"),
                 "\\\\.\\mailslot\\Vantor_Spool_x");
        // A shared name and a per-user name of the same specifier are two mailslots.
        const InterAppStream shared("both-1.0", InterAppStream::SharedName);
        const InterAppStream perUser("both-1.0", InterAppStream::PerUserName);
        QVERIFY(shared.isOpen() && perUser.isOpen());
    }

    void processesExchangeMessages()
    {
        const auto own = InterAppStream::openOwnStream("exchange-host-1.0");
        QVERIFY(own);
        const Peer peer("exchange-peer-1.0");
        QCOMPARE(peer.specifier(), "exchange-peer-1.0");
        // The peer echoes each message back to the sender, with itself as sender, the same serial
        // number and "echo:" in front of the body.
        for (quint32 serial : {7u, 8u}) {
            const QByteArray body = "hello " + QByteArray::number(serial);
            QVERIFY(own->send("exchange-peer-1.0", wireText("exchange-peer-1.0", own->specifier(), body, serial)));
            Message echo;
            QVERIFY(receive(*own, &echo));
            QCOMPARE(echo.sender, "exchange-peer-1.0");
            QCOMPARE(echo.serialNumber, serial);
            QCOMPARE(echo.body, "echo:" + body);
        }
    }

    void secondProcessGetsInstanceOne()
    {
        const Peer first("zavorganizer-9.0");
        QCOMPARE(first.specifier(), "zavorganizer-9.0");
        const Peer second("zavorganizer-9.0");
        QCOMPARE(second.specifier(), "zavorganizer_1-9.0");
        // The first two instance names are now owned and the third is still free.
        QVERIFY(!InterAppStream::probe("zavorganizer-9.0", InterAppStream::PerUserName));
        QVERIFY(!InterAppStream::probe("zavorganizer_1-9.0", InterAppStream::PerUserName));
        QVERIFY(InterAppStream::probe("zavorganizer_2-9.0", InterAppStream::PerUserName));
    }

    // A killed application leaves its socket file behind; it must not keep
    // the application from starting again.
    void deadOwnerIsToldFromRunningOneAndItsNameReclaimed()
    {
        Peer peer("zaveditor-9.0");
        QCOMPARE(peer.specifier(), "zaveditor-9.0");
        QVERIFY(!InterAppStream::probe("zaveditor-9.0", InterAppStream::PerUserName));
        const QString socketFile = Mailslot::socketPath(ScObjects::BaseInterAppStream::userPrefix() + "zaveditor-9.0");
        peer.kill();
        // The killed peer's socket file is still there, yet a send to it fails.
        QVERIFY(QFileInfo::exists(socketFile));
        QVERIFY(!InterAppStream("zaveditor-sender", InterAppStream::PerUserName).send("zaveditor-9.0", "x"));

        // probe treats a socket file with no live owner as a free name, so a restarted peer gets
        // the base specifier back.
        QVERIFY(InterAppStream::probe("zaveditor-9.0", InterAppStream::PerUserName));
        const Peer restarted("zaveditor-9.0");
        QCOMPARE(restarted.specifier(), "zaveditor-9.0");
        QVERIFY(!InterAppStream::probe("zaveditor-9.0", InterAppStream::PerUserName));
    }

    void defaultStreamTakesAnInstanceWhenItsNameIsTaken()
    {
        // releaseDefaultStream runs on every way out, so no later test finds the default stream
        // still holding a name.
        const auto release = qScopeGuard([] { InterAppStream::releaseDefaultStream(); });
        const Peer peer("interappstream-1.0");
        QCOMPARE(peer.specifier(), "interappstream-1.0");
        InterAppStream *stream = InterAppStream::defaultStream();
        QVERIFY(stream->isOpen());
        QCOMPARE(stream->specifier(), "interappstream_1-1.0");
        // defaultStream returns the same object on each call, not a new one.
        QCOMPARE(InterAppStream::defaultStream(), stream);
    }
};

QTEST_GUILESS_MAIN(tst_Mailslot)
#include "tst_mailslot.moc"
