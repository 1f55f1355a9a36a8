// A peer for the mailslot tests: joins messaging under a specifier, says
// which specifier it got, and answers every message it receives with an
// echo to the message's sender. It ends when its standard input closes or,
// at the latest, after a time limit, so that nothing is left running.
//
// With "--answer-pings request" or "--answer-pings response" it plays the
// control mailslot of another implementation instead: it says which custom
// headers each "ping" request carried ("HEADERS name,name") and answers
// "ANSWER:" and the asked key, either in "ECHO_REQUEST" of a new ping with
// the request's body, or in "ECHO_RESPONSE" with "ECHO_REQUEST" empty.

#include "messaging/interappstream.h"
#include "messaging/message.h"
#include "platform/debugoutput.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>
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

void answerPing(InterAppStream &stream, const Message &request, bool inRequestHeader)
{
    QList<QByteArray> names;
    for (const auto &header : request.headers())
        names.append(header.name);
    std::sort(names.begin(), names.end());
    say("HEADERS " + names.join(','));
    const SoString text = "ANSWER:" + request.header("ECHO_REQUEST").value_or(SoString());
    Message answer;
    answer.type = "ping";
    answer.target = request.sender;
    answer.sender = stream.specifier();
    answer.serialNumber = request.serialNumber + 1000;
    answer.body = request.body;
    answer.setHeader("ECHO_REQUEST", inRequestHeader ? text : SoString());
    if (!inRequestHeader)
        answer.setHeader("ECHO_RESPONSE", text);
    SoString wire;
    if (!answer.toText(&wire) || !stream.send(answer.target, wire))
        say("ANSWER FAILED " + stream.lastError().toUtf8());
}

void answer(InterAppStream &stream, const QString &pingShape)
{
    while (stream.poll()) {
        for (const auto &message : Message::readAll(stream.take())) {
            if (!pingShape.isEmpty()) {
                if (message->type == "ping" && !message->header("ECHO_REQUEST").value_or(SoString()).isEmpty())
                    answerPing(stream, *message, pingShape == QLatin1String("request"));
                continue;
            }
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
    Platform::installDebugOutput();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fputs("usage: mailslot_peer SPECIFIER [SECONDS] [--answer-pings request|response]\n", stderr);
        return 2;
    }
    const int seconds = args.size() > 2 ? args.at(2).toInt() : 30;
    const qsizetype shapeAt = args.indexOf(QLatin1String("--answer-pings"));
    const QString pingShape = shapeAt > 0 ? args.value(shapeAt + 1) : QString();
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
            answer(*stream, pingShape);
    }
    return 0;
}
