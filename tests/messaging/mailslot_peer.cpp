// A peer for the mailslot tests: joins messaging under a specifier, says
// which specifier it got, and answers every message it receives with an
// echo to the message's sender. It ends when its standard input closes or,
// at the latest, after a time limit, so that nothing is left running.

#include "messaging/interappstream.h"
#include "messaging/message.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cstdio>
#include <poll.h>
#include <unistd.h>

using ScObjects::InterAppStream;
using ScObjects::SoString;
using ScObjects::Confluo::Message;

namespace {

void say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void answer(InterAppStream &stream)
{
    while (stream.poll()) {
        for (const auto &message : Message::readAll(stream.take())) {
            say("GOT " + QByteArray::number(message->serialNumber) + " " + message->body);
            Message echo;
            echo.target = message->sender;
            echo.sender = stream.specifier();
            echo.serialNumber = message->serialNumber;
            echo.body = "echo:" + message->body;
            SoString text;
            if (!echo.toText(&text) || !stream.send(echo.target, text))
                say("ECHO FAILED " + stream.lastError().toUtf8());
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fputs("usage: mailslot_peer SPECIFIER [SECONDS]\n", stderr);
        return 2;
    }
    const int seconds = args.size() > 2 ? args.at(2).toInt() : 30;
    const auto stream = InterAppStream::openOwnStream(args.at(1).toUtf8());
    if (!stream) {
        say("NONE");
        return 1;
    }
    say("OWN " + stream->specifier());

    const QDeadlineTimer deadline(seconds * 1000);
    while (!deadline.hasExpired()) {
        pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {stream->descriptor(), POLLIN, 0}};
        if (::poll(waits, 2, 100) < 0)
            continue;
        if (waits[0].revents & (POLLIN | POLLHUP)) {
            char byte;
            if (::read(STDIN_FILENO, &byte, 1) <= 0)
                break;
        }
        if (waits[1].revents & POLLIN)
            answer(*stream);
    }
    return 0;
}
