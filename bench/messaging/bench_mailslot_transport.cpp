// Messages per second and the round trip of one message between two
// processes, through the mailslot transport (wire text written and read,
// the target's mailslot kept connected as a stream keeps it) and, for
// comparison, through a bare Unix datagram socket that moves the same bytes
// and does nothing else. The two sides take turns, round after round, so
// that whatever else the machine does falls on both; the whole comparison
// runs twice, with every process pinned to one core and unpinned.
//
//   bench_mailslot_transport [ROUNDS [ROUND_TRIPS [MESSAGES]]]
//
// ROUNDS (default 5) rounds per side, each of ROUND_TRIPS round trips
// (default 1000) and MESSAGES messages one way (default 20000), all 1 KiB.
// The program starts copies of itself as the echoing peers. Everything runs
// in a private temporary DRAVIA_ROOT.

#include "messaging/interappstream.h"
#include "messaging/message.h"
#include "platform/machinepaths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using ScObjects::InterAppStream;
using ScObjects::SoString;
using ScObjects::Confluo::Message;

namespace {

const QByteArray peerSpecifier = "benchpeer-1.0";
const QByteArray driverSpecifier = "benchdriver-1.0";
constexpr int peerLifetimeMs = 120000;

constexpr qsizetype messageSize = 1024;

// One side's figures over all its rounds.
struct Result
{
    QList<qint64> roundTripNs;       // every round trip
    QList<double> messagesPerSecond; // one figure per round
};

SoString wireText(const QByteArray &target, const QByteArray &sender, const QByteArray &body)
{
    Message message;
    message.target = target;
    message.sender = sender;
    message.body = body;
    SoString text;
    message.toText(&text);
    return text;
}

bool waitReadable(int fd, int ms)
{
    pollfd waiting{fd, POLLIN, 0};
    return ::poll(&waiting, 1, ms) > 0;
}

template<typename T> double percentile(QList<T> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : double(values.at(qMin(values.size() - 1, qsizetype(values.size() * fraction))));
}

// Runs the process on the first core only, when asked: both sides then
// share it, as programs on a busy machine do.
void pinIf(bool pinned)
{
    if (!pinned)
        return;
    cpu_set_t first;
    CPU_ZERO(&first);
    CPU_SET(0, &first);
    ::sched_setaffinity(0, sizeof(first), &first);
}

// ---- the transport

// Reads every message the stream holds; calls handle for each.
template<typename Handle> void drain(InterAppStream &stream, Handle handle)
{
    while (stream.poll()) {
        for (const auto &message : Message::readAll(stream.take()))
            handle(*message);
    }
}

// Echoes pings; answers "done" after every count bulk messages; ends on "quit".
int transportPeer(int messages)
{
    const auto stream = InterAppStream::openOwnStream(peerSpecifier);
    if (!stream)
        return 1;
    std::puts("READY");
    std::fflush(stdout);
    int counted = 0;
    const QDeadlineTimer deadline(peerLifetimeMs);
    while (!deadline.hasExpired()) {
        if (!waitReadable(stream->descriptor(), 100))
            continue;
        bool quit = false;
        drain(*stream, [&](const Message &message) {
            if (message.body.startsWith("ping")) {
                stream->send(message.sender, wireText(message.sender, peerSpecifier, message.body));
            } else if (message.body == "quit") {
                quit = true;
            } else if (++counted == messages) {
                counted = 0;
                stream->send(message.sender, wireText(message.sender, peerSpecifier, "done"));
            }
        });
        if (quit)
            return 0;
    }
    return 1;
}

bool transportRound(InterAppStream &stream, int roundTrips, int messages, const QByteArray &body, Result *result)
{
    for (int i = 0; i < roundTrips; ++i) {
        QElapsedTimer timer;
        timer.start();
        stream.send(peerSpecifier, wireText(peerSpecifier, driverSpecifier, "ping" + body));
        bool answered = false;
        while (!answered && waitReadable(stream.descriptor(), 5000))
            drain(stream, [&](const Message &) { answered = true; });
        if (!answered)
            return false;
        result->roundTripNs.append(timer.nsecsElapsed());
    }

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < messages; ++i) {
        // Each message is written as the messaging thread writes it.
        if (!stream.send(peerSpecifier, wireText(peerSpecifier, driverSpecifier, "bulk" + body))) {
            // The peer's queue is full. A write never waits, so the driver
            // lets the peer run, as the bare socket's blocking send does.
            sched_yield();
            --i;
        }
    }
    bool done = false;
    while (!done && waitReadable(stream.descriptor(), 10000))
        drain(stream, [&](const Message &message) { done = message.body == "done"; });
    if (done)
        result->messagesPerSecond.append(messages / (double(timer.nsecsElapsed()) / 1e9));
    return done;
}

// ---- the bare socket

sockaddr_un addressOf(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::memcpy(address.sun_path, encoded.constData(),
                size_t(qMin<qsizetype>(encoded.size(), sizeof(address.sun_path) - 1)));
    return address;
}

int boundSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path);
    ::unlink(address.sun_path);
    ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
    return fd;
}

QString socketPath(const char *name)
{
    return Platform::MachinePaths::runtimeFolder() + QLatin1Char('/') + QLatin1String(name);
}

// Echoes pings; answers "done" after every count bulk messages; ends on "quit".
int socketPeer(int messages)
{
    const int fd = boundSocket(socketPath("bare-peer"));
    std::puts("READY");
    std::fflush(stdout);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    int counted = 0;
    const QDeadlineTimer deadline(peerLifetimeMs);
    while (!deadline.hasExpired()) {
        if (!waitReadable(fd, 100))
            continue;
        sockaddr_un from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t n
            = ::recvfrom(fd, buffer.data(), size_t(buffer.size()), 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (n < 4)
            continue;
        if (std::memcmp(buffer.constData(), "ping", 4) == 0) {
            ::sendto(fd, buffer.constData(), size_t(n), 0, reinterpret_cast<const sockaddr *>(&from), fromLength);
        } else if (std::memcmp(buffer.constData(), "quit", 4) == 0) {
            return 0;
        } else if (++counted == messages) {
            counted = 0;
            ::sendto(fd, "done", 4, 0, reinterpret_cast<const sockaddr *>(&from), fromLength);
        }
    }
    return 1;
}

class BareDriver
{
public:
    BareDriver()
        : m_fd(boundSocket(socketPath("bare-driver")))
        , m_peer(addressOf(socketPath("bare-peer")))
    { }
    ~BareDriver() { ::close(m_fd); }

    void send(const QByteArray &bytes)
    {
        // Blocks while the peer's queue is full.
        ::sendto(m_fd, bytes.constData(), size_t(bytes.size()), 0, reinterpret_cast<const sockaddr *>(&m_peer),
                 sizeof(m_peer));
    }

    bool round(int roundTrips, int messages, Result *result)
    {
        const QByteArray ping = "ping" + QByteArray(messageSize - 4, 'x');
        const QByteArray bulk = "bulk" + QByteArray(messageSize - 4, 'x');
        for (int i = 0; i < roundTrips; ++i) {
            QElapsedTimer timer;
            timer.start();
            send(ping);
            if (!waitReadable(m_fd, 5000))
                return false;
            ::recv(m_fd, m_buffer.data(), size_t(m_buffer.size()), 0);
            result->roundTripNs.append(timer.nsecsElapsed());
        }
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < messages; ++i)
            send(bulk);
        if (!waitReadable(m_fd, 10000) || ::recv(m_fd, m_buffer.data(), size_t(m_buffer.size()), 0) != 4)
            return false;
        result->messagesPerSecond.append(messages / (double(timer.nsecsElapsed()) / 1e9));
        return true;
    }

private:
    int m_fd;
    sockaddr_un m_peer;
    QByteArray m_buffer = QByteArray(1 << 16, Qt::Uninitialized);
};

// ---- the driver

bool startPeer(QProcess &peer, const QString &mode, int messages, bool pinned)
{
    peer.setProgram(QCoreApplication::applicationFilePath());
    peer.setArguments({mode, QString::number(messages), pinned ? QStringLiteral("pinned") : QStringLiteral("free")});
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start();
    return peer.waitForReadyRead(10000) && peer.readLine().trimmed() == "READY";
}

// The body that makes a message of messageSize bytes on the wire.
QByteArray bodyOfWireSize()
{
    QByteArray body = " new_file('full'); open(['/home/user/Pictures/IMG_0001.jpg']);";
    const qsizetype overhead = wireText(peerSpecifier, driverSpecifier, "ping" + body).size() - body.size();
    body.append(QByteArray(messageSize - overhead - body.size(), ' '));
    return body;
}

bool compare(bool pinned, int rounds, int roundTrips, int messages)
{
    pinIf(pinned);
    QProcess transportProcess;
    QProcess socketProcess;
    if (!startPeer(transportProcess, QStringLiteral("--transport-peer"), messages, pinned)
        || !startPeer(socketProcess, QStringLiteral("--socket-peer"), messages, pinned))
        return false;
    const QByteArray body = bodyOfWireSize();
    const auto stream = InterAppStream::openOwnStream(driverSpecifier);
    BareDriver bare;
    Result ours;
    Result baseline;
    bool complete = stream != nullptr;
    for (int round = 0; complete && round < rounds; ++round) {
        complete
            = transportRound(*stream, roundTrips, messages, body, &ours) && bare.round(roundTrips, messages, &baseline);
    }
    stream->send(peerSpecifier, wireText(peerSpecifier, driverSpecifier, "quit"));
    bare.send("quit");
    transportProcess.waitForFinished(10000);
    socketProcess.waitForFinished(10000);
    if (!complete)
        return false;

    const auto minMax = [](const QList<double> &values) {
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        return QStringLiteral("%1-%2").arg(*low, 0, 'f', 0).arg(*high, 0, 'f', 0).toStdString();
    };
    std::printf("\n%s: %lld-byte messages, %d rounds per side, taking turns\n",
                pinned ? "pinned, both processes on one core" : "unpinned", qlonglong(messageSize), rounds);
    std::printf("%-26s %12s %12s %18s\n", "", "transport", "bare socket", "transport / bare");
    for (const double fraction : {0.5, 0.99}) {
        const double oursUs = percentile(ours.roundTripNs, fraction) / 1000.0;
        const double bareUs = percentile(baseline.roundTripNs, fraction) / 1000.0;
        std::printf("round trip p%-2.0f (us)       %12.1f %12.1f %17.2fx\n", fraction * 100, oursUs, bareUs,
                    oursUs / bareUs);
    }
    const double oursRate = percentile(ours.messagesPerSecond, 0.5);
    const double bareRate = percentile(baseline.messagesPerSecond, 0.5);
    std::printf("%-26s %12.0f %12.0f %17.2fx\n", "messages/s, median", oursRate, bareRate, oursRate / bareRate);
    std::printf("%-26s %12s %12s\n", "messages/s, min-max", minMax(ours.messagesPerSecond).c_str(),
                minMax(baseline.messagesPerSecond).c_str());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--transport-peer")) {
        pinIf(args.at(3) == QLatin1String("pinned"));
        return transportPeer(args.at(2).toInt());
    }
    if (args.size() == 4 && args.at(1) == QLatin1String("--socket-peer")) {
        pinIf(args.at(3) == QLatin1String("pinned"));
        return socketPeer(args.at(2).toInt());
    }

    const int rounds = args.size() > 1 ? args.at(1).toInt() : 5;
    const int roundTrips = args.size() > 2 ? args.at(2).toInt() : 1000;
    const int messages = args.size() > 3 ? args.at(3).toInt() : 20000;
    QTemporaryDir root;
    qputenv("DRAVIA_ROOT", root.path().toUtf8());
    // Unpinned first: pinning the driver cannot be undone for its children.
    return compare(false, rounds, roundTrips, messages) && compare(true, rounds, roundTrips, messages) ? 0 : 1;
}
