#include "messaging/controlping.h"

#include "messaging/confluoconnector.h"
#include "messaging/confluothread.h"
#include "messaging/interappstream.h"
#include "messaging/message.h"
#include "messaging/specifier.h"

#include <QDeadlineTimer>
#include <mutex>
#include <QRandomGenerator>

#include <poll.h>

namespace ScObjects::ControlPing {

using Confluo::Message;

namespace {

// One request at a time reads the default stream, so that no asker takes
// another's answer.
std::mutex &askMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<Answer> takeAnswer(InterAppStream &stream, const SoString &id)
{
    while (stream.hasPending() && stream.poll()) {
        for (const auto &message : Message::readAll(stream.take())) {
            if (message->type != PingType || message->header(EchoId).value_or(SoString()) != id)
                continue; // a late answer to an earlier request
            Answer answer;
            answer.text = message->header(EchoResponse).value_or(SoString());
            if (answer.text.isEmpty()) // an answer in the request header
                answer.text = message->header(EchoRequest).value_or(SoString());
            answer.body = message->body;
            return answer;
        }
    }
    return std::nullopt;
}

} // namespace

Answer ask(const SoString &target, const SoString &key, int waitSeconds)
{
    const std::lock_guard locker(askMutex());
    InterAppStream *stream = InterAppStream::defaultStream();
    if (!stream->isOpen())
        return {NoStream.toByteArray(), {}, false};
    const SoString control = ConfluoThread::controlSpecifier(Confluo::Specifier(target).toString());
    if (control.isEmpty())
        return {InvalidSpec.toByteArray(), {}, false};

    const SoString id = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    Message request;
    request.type = PingType.toByteArray();
    request.target = control;
    request.sender = stream->specifier();
    request.setHeader(EchoRequest.toByteArray(), key.isEmpty() ? SoString("STATUS") : key);
    request.setHeader(EchoId.toByteArray(), id);
    SoString text;
    if (!request.toText(&text))
        return {InvalidSpec.toByteArray(), {}, false};
    if (!stream->send(control, text))
        return {NotRunning.toByteArray(), {}, false};

    const QDeadlineTimer deadline(qint64(waitSeconds) * 1000);
    while (true) {
        if (auto answer = takeAnswer(*stream, id))
            return *answer;
        if (deadline.hasExpired())
            return {{}, {}, true};
        pollfd waiting{stream->descriptor(), POLLIN, 0};
        ::poll(&waiting, 1, int(qMin<qint64>(deadline.remainingTime(), 100)));
    }
}

QList<QPair<SoString, Answer>> askAllRunning(const SoString &key, int waitSeconds, int *answered)
{
    static const QByteArrayView failures[] = {Undefined, NotInstalled, NotRunning, NoStream};
    QList<QPair<SoString, Answer>> answers;
    int count = 0;
    const auto connector = ConfluoConnector::current();
    for (const CFConnectorAppInfo &record : connector->appInfos()) {
        if (!connector->isRunning(record.specifier))
            continue;
        const Answer answer = ask(record.specifier, key, waitSeconds);
        if (!answer.timedOut && std::none_of(std::begin(failures), std::end(failures),
                                             [&](QByteArrayView word) { return answer.text == word; }))
            ++count;
        answers.append({record.specifier, answer});
    }
    if (answered)
        *answered = count;
    return answers;
}

} // namespace ScObjects::ControlPing
