// Messages per second and the round trip of one message between two
// processes, through the mailslot transport (wire text written and read,
// one mailslot opened per send) and, for comparison, through a bare Unix
// datagram socket that moves the same bytes and does nothing else.
//
//   bench_mailslot_transport [ROUND_TRIPS [MESSAGES]]
//
// The program starts a copy of itself as the echoing peer. Everything runs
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

struct Result
{
    double medianRoundTripUs = 0;
    double messagesPerSecond = 0;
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

double median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : double(values.at(values.size() / 2));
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
        bool done = false;
        drain(*stream, [&](const Message &message) {
            if (message.body.startsWith("ping")) {
                stream->send(message.sender, wireText(message.sender, peerSpecifier, message.body));
            } else if (++counted == messages) {
                stream->send(message.sender, wireText(message.sender, peerSpecifier, "done"));
                done = true;
            }
        });
        if (done)
            return 0;
    }
    return 1;
}

Result measureTransport(int roundTrips, int messages, const QByteArray &body)
{
    Result result;
    const auto stream = InterAppStream::openOwnStream(driverSpecifier);
    QList<qint64> times;
    for (int i = 0; i < roundTrips; ++i) {
        QElapsedTimer timer;
        timer.start();
        stream->send(peerSpecifier, wireText(peerSpecifier, driverSpecifier, "ping" + body));
        bool answered = false;
        while (!answered && waitReadable(stream->descriptor(), 5000))
            drain(*stream, [&](const Message &) { answered = true; });
        if (!answered)
            return result;
        times.append(timer.nsecsElapsed());
    }
    result.medianRoundTripUs = median(times) / 1000.0;

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < messages; ++i) {
        if (!stream->send(peerSpecifier, wireText(peerSpecifier, driverSpecifier, "bulk" + body)))
            --i; // the peer's queue was full for a whole second; try again
    }
    bool done = false;
    while (!done && waitReadable(stream->descriptor(), 10000))
        drain(*stream, [&](const Message &message) { done = message.body == "done"; });
    if (done)
        result.messagesPerSecond = messages / (double(timer.nsecsElapsed()) / 1e9);
    return result;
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
        } else if (++counted == messages) {
            ::sendto(fd, "done", 4, 0, reinterpret_cast<const sockaddr *>(&from), fromLength);
            return 0;
        }
    }
    return 1;
}

Result measureSocket(int roundTrips, int messages, qsizetype size)
{
    Result result;
    const int fd = boundSocket(socketPath("bare-driver"));
    const sockaddr_un peer = addressOf(socketPath("bare-peer"));
    const auto to = reinterpret_cast<const sockaddr *>(&peer);
    QByteArray ping = "ping" + QByteArray(size - 4, 'x');
    QByteArray bulk = "bulk" + QByteArray(size - 4, 'x');
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    QList<qint64> times;
    for (int i = 0; i < roundTrips; ++i) {
        QElapsedTimer timer;
        timer.start();
        ::sendto(fd, ping.constData(), size_t(ping.size()), 0, to, sizeof(peer));
        if (!waitReadable(fd, 5000))
            return result;
        ::recv(fd, buffer.data(), size_t(buffer.size()), 0);
        times.append(timer.nsecsElapsed());
    }
    result.medianRoundTripUs = median(times) / 1000.0;

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < messages; ++i)
        ::sendto(fd, bulk.constData(), size_t(bulk.size()), 0, to,
                 sizeof(peer)); // blocks while the peer's queue is full
    if (waitReadable(fd, 10000) && ::recv(fd, buffer.data(), size_t(buffer.size()), 0) == 4)
        result.messagesPerSecond = messages / (double(timer.nsecsElapsed()) / 1e9);
    ::close(fd);
    return result;
}

// ---- the driver

bool startPeer(QProcess &peer, const QString &mode, int messages)
{
    peer.setProgram(QCoreApplication::applicationFilePath());
    peer.setArguments({mode, QString::number(messages)});
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start();
    return peer.waitForReadyRead(10000) && peer.readLine().trimmed() == "READY";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--transport-peer"))
        return transportPeer(args.at(2).toInt());
    if (args.size() == 3 && args.at(1) == QLatin1String("--socket-peer"))
        return socketPeer(args.at(2).toInt());

    const int roundTrips = args.size() > 1 ? args.at(1).toInt() : 2000;
    const int messages = args.size() > 2 ? args.at(2).toInt() : 20000;
    QTemporaryDir root;
    qputenv("DRAVIA_ROOT", root.path().toUtf8());

    // A body that makes a typical script message.
    const QByteArray body = " new_file('full'); open(['/home/user/Pictures/IMG_0001.jpg']);";
    const qsizetype size = wireText(peerSpecifier, driverSpecifier, "ping" + body).size();

    QProcess transportProcess;
    if (!startPeer(transportProcess, QStringLiteral("--transport-peer"), messages))
        return 1;
    const Result transport = measureTransport(roundTrips, messages, body);
    transportProcess.waitForFinished(10000);

    QProcess socketProcess;
    if (!startPeer(socketProcess, QStringLiteral("--socket-peer"), messages))
        return 1;
    const Result bare = measureSocket(roundTrips, messages, size);
    socketProcess.waitForFinished(10000);

    std::printf("%lld-byte messages, %d round trips, %d messages one way\n", qlonglong(size), roundTrips, messages);
    std::printf("%-28s %14s %14s %8s\n", "", "transport", "bare socket", "ratio");
    std::printf("%-28s %14.1f %14.1f %7.2fx\n", "round trip, median (us)", transport.medianRoundTripUs,
                bare.medianRoundTripUs, transport.medianRoundTripUs / bare.medianRoundTripUs);
    std::printf("%-28s %14.0f %14.0f %7.2fx\n", "messages per second", transport.messagesPerSecond,
                bare.messagesPerSecond, bare.messagesPerSecond / transport.messagesPerSecond);
    return transport.messagesPerSecond > 0 && bare.messagesPerSecond > 0 ? 0 : 1;
}
