/*
 * Sends control requests to the messaging threads of other applications and waits for the answer
 * that carries back the request's token. ask() holds one process-wide mutex while it works, then
 * sendRequest() writes the "ping" through the default stream, and askOnce() loops over
 * takeAnswer() and a short poll until the answer matches or the deadline passes. Each result of
 * ask() is stored in a mutex-guarded record that lastAsk() returns. PendingAnswer uses the same
 * send and take helpers through a stream of its own and never waits. askAllRunning() calls ask()
 * once for each running target that the connector lists.
 */
#include "messaging/controlping.h"

#include "messaging/clock.h"
#include "messaging/confluoconnector.h"
#include "messaging/confluothread.h"
#include "messaging/interappstream.h"
#include "messaging/message.h"
#include "messaging/specifier.h"
#include "messaging/waitlimit.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <mutex>
#include <poll.h>

namespace ScObjects::ControlPing {

using Confluo::Message;

namespace {

// The streams of pending requests, apart from the default stream's names.
constexpr QByteArrayView PendingAskerSpecifier = "interappasker-1.0";

// One request at a time reads the default stream, so that no asker takes
// another's answer.
std::mutex &askMutex()
{
    // A function-local static, so every caller in the process shares the same mutex.
    static std::mutex mutex;
    return mutex;
}

struct AskRecords
{
    std::mutex mutex;
    AskRecord last;
};

AskRecords &askRecords()
{
    static AskRecords records;
    return records;
}

void record(const SoString &target, const SoString &key, int waitSeconds, const Answer &answer, qint64 roundTripMs)
{
    AskRecords &records = askRecords();
    const std::lock_guard locker(records.mutex);
    // The count grows with every recorded request, whether it was answered, failed or timed out.
    const quint64 count = records.last.count + 1;
    // A timeout stores -1. A request that could not be sent also stores -1, because askOnce leaves
    // the round trip untouched in that case.
    records.last = {target, key, waitSeconds, Clock::now(), answer.timedOut ? -1 : roundTripMs, answer.text, count};
}

SoString answerText(const Message &message)
{
    const SoString response = message.header(EchoResponse).value_or(SoString());
    // ECHO_RESPONSE wins when it is not empty; otherwise the answer is read from ECHO_REQUEST.
    return response.isEmpty() ? message.header(EchoRequest).value_or(SoString()) : response;
}

std::optional<Answer> takeAnswer(InterAppStream &stream, const SoString &token, const SoString &asked)
{
    // Every message that is taken is consumed, so messages that are not pings, and pings whose
    // token does not match, are dropped here.
    while (stream.hasPending() && stream.poll()) {
        for (const auto &message : Message::readAll(stream.take())) {
            if (message->type != PingType)
                continue;
            const Answer answer{answerText(*message), message->body, false};
            // A "SEE BODY" answer has its value in the body instead of the token, so it is matched
            // by sender; both sides are compared in lower case.
            const bool inBody = answer.text == SeeBody && message->sender.toLower() == asked;
            if (message->body == token || inBody)
                return answer;
            // else a late answer to an earlier request
        }
    }
    return std::nullopt;
}

// Sends the request from stream; the answer word when it cannot be sent,
// else nothing and the control specifier and token to wait for.
std::optional<Answer> sendRequest(InterAppStream &stream, const SoString &target, const SoString &key,
                                  SoString *control, SoString *token, const SoString &activationToken = {})
{
    if (!stream.isOpen())
        return Answer{NoStream.toByteArray(), {}, false};
    *control = ConfluoThread::controlSpecifier(Confluo::Specifier(target).toString());
    if (control->isEmpty())
        return Answer{InvalidSpec.toByteArray(), {}, false};

    *token = "ping:" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    Message request;
    request.type = PingType.toByteArray();
    request.target = *control;
    request.sender = stream.specifier();
    request.body = *token;
    request.setHeader(EchoRequest.toByteArray(), key);
    if (!activationToken.isEmpty())
        request.setHeader(ActivationTokenHeader.toByteArray(), activationToken);
    SoString text;
    if (!request.toText(&text))
        return Answer{InvalidSpec.toByteArray(), {}, false};
    // What waits now answers earlier requests that stopped waiting.
    while (stream.hasPending() && stream.poll())
        stream.take();
    switch (stream.write(*control, text)) {
    case InterAppStream::WriteResult::Written:
        return std::nullopt;
    case InterAppStream::WriteResult::NotRunning:
        return Answer{NotRunning.toByteArray(), {}, false};
    // This covers Full and every other result that is neither Written nor NotRunning.
    default: // it runs, but cannot take the request now
        return Answer{Busy.toByteArray(), {}, false};
    }
}

Answer askOnce(const SoString &target, const SoString &key, int waitSeconds, qint64 *roundTripMs,
               const SoString &activationToken)
{
    InterAppStream *stream = InterAppStream::defaultStream();
    QElapsedTimer timer;
    timer.start();
    SoString control;
    SoString token;
    if (auto failed = sendRequest(*stream, target, key, &control, &token, activationToken))
        return *failed;

    // For waitSeconds 2 the deadline is 2000 ms from now, before WaitLimit clamps it.
    const QDeadlineTimer deadline = Confluo::WaitLimit::clamp(QDeadlineTimer(qint64(waitSeconds) * 1000));
    while (true) {
        if (auto answer = takeAnswer(*stream, token, control.toLower())) {
            *roundTripMs = timer.elapsed();
            return *answer;
        }
        // A timeout has empty text and an empty body.
        if (deadline.hasExpired())
            return {{}, {}, true};
        // Sleeps until the stream is readable or for at most 100 ms, so takeAnswer runs again at
        // least ten times a second.
        pollfd waiting{stream->descriptor(), POLLIN, 0};
        ::poll(&waiting, 1, int(qMin<qint64>(deadline.remainingTime(), 100)));
    }
}

} // namespace

Answer ask(const SoString &target, const SoString &key, int waitSeconds, const SoString &activationToken)
{
    // This branch returns before askMutex is taken, so the nested ask() calls made through
    // askAllRunning do not deadlock.
    if (target == AllRunningApps) {
        // One line per running target: its specifier, "=", its answer.
        Answer every{SeeBody.toByteArray(), {}, false};
        for (const auto &[specifier, answer] : askAllRunning(key, waitSeconds, nullptr)) {
            // A target that answered NOERROR gives a line such as "<specifier>=NOERROR"; a
            // timed-out one gives "<specifier>=(no answer)".
            const SoString text = answer.timedOut ? SoString("(no answer)")
                : answer.text == SeeBody          ? answer.body
                                                  : answer.text;
            every.body += specifier + '=' + text + '\n';
        }
        return every;
    }
    const SoString asked = key.isEmpty() ? SoString("STATUS") : key;
    // The lock is held for the whole wait, so concurrent callers queue up, each for as long as up
    // to its own waitSeconds.
    const std::lock_guard locker(askMutex());
    qint64 roundTripMs = -1;
    const Answer answer = askOnce(target, asked, waitSeconds, &roundTripMs, activationToken);
    record(target, asked, waitSeconds, answer, roundTripMs);
    return answer;
}

// The deadline starts counting at construction, not at the first call to answer().
PendingAnswer::PendingAnswer(const SoString &target, const SoString &key, int waitSeconds)
    : m_stream(InterAppStream::openOwnStream(PendingAskerSpecifier.toByteArray()))
    , m_deadline(qint64(waitSeconds) * 1000)
{
    const SoString asked = key.isEmpty() ? SoString("STATUS") : key;
    // Without a stream the answer is fixed as NOINTERAPPSTREAM at once; a failed send also sets it
    // at once.
    if (!m_stream)
        m_answer = Answer{NoStream.toByteArray(), {}, false};
    else
        m_answer = sendRequest(*m_stream, target, asked, &m_control, &m_token);
}

PendingAnswer::~PendingAnswer() = default;

std::optional<Answer> PendingAnswer::answer()
{
    // Once an answer is set it is kept, and later calls return it without reading again.
    if (!m_answer && m_stream)
        m_answer = takeAnswer(*m_stream, m_token, m_control.toLower());
    // The deadline is checked only after one last read, so an answer that is already waiting still
    // counts after the wait has run out.
    if (!m_answer && m_deadline.hasExpired())
        m_answer = Answer{{}, {}, true};
    return m_answer;
}

AskRecord lastAsk()
{
    AskRecords &records = askRecords();
    const std::lock_guard locker(records.mutex);
    return records.last;
}

QList<QPair<SoString, Answer>> askAllRunning(const SoString &key, int waitSeconds, int *answered)
{
    // Answers that carry one of these words do not count as real answers in *answered.
    static const QByteArrayView failures[] = {Undefined, NotInstalled, NotRunning, NoStream, Busy};
    QList<QPair<SoString, Answer>> answers;
    int count = 0;
    const auto connector = ConfluoConnector::current();
    for (const CFConnectorAppInfo &record : connector->appInfos()) {
        // isRunning() may probe a target's mailslots, and that writes a message to them.
        if (!connector->isRunning(record.specifier))
            continue;
        const Answer answer = ask(record.specifier, key, waitSeconds);
        if (!answer.timedOut && std::none_of(std::begin(failures), std::end(failures), [&](QByteArrayView word) {
                return answer.text == word;
            }))
            ++count;
        answers.append({record.specifier, answer});
    }
    if (answered)
        *answered = count;
    return answers;
}

} // namespace ScObjects::ControlPing
