#pragma once

#include "messaging/interappstream.h"
#include "messaging/sostring.h"

#include <QDeadlineTimer>

#include <memory>
#include <optional>

namespace ScObjects {

// Control requests to the messaging threads of other applications, as
// "ping" messages carrying the asked key in "ECHO_REQUEST".
namespace ControlPing {

inline constexpr QByteArrayView PingType = "ping";
inline constexpr QByteArrayView EchoRequest = "ECHO_REQUEST";
inline constexpr QByteArrayView EchoResponse = "ECHO_RESPONSE";
// The desktop's permission to take the focus, handed to an application
// asked to come to the front; receivers that do not know it ignore it.
inline constexpr QByteArrayView ActivationTokenHeader = "ACTIVATION_TOKEN";
inline constexpr QByteArrayView AllRunningApps = "allRunningApps";
inline constexpr int defaultWaitSeconds = 2;

// Result words.
inline constexpr QByteArrayView NoStream = "NOINTERAPPSTREAM";
inline constexpr QByteArrayView InvalidSpec = "INVALIDSPEC";
inline constexpr QByteArrayView NotRunning = "ISNOTRUNNING";
inline constexpr QByteArrayView Busy = "BUSY"; // it runs but cannot take a request now
inline constexpr QByteArrayView Undefined = "UNDEFINED";
inline constexpr QByteArrayView NotInstalled = "ISNOTINSTALLED";
inline constexpr QByteArrayView NoError = "NOERROR";
inline constexpr QByteArrayView SeeBody = "SEE BODY";

struct Answer
{
    SoString text; // the answer word or value; empty when none came in time
    SoString body; // the long answer, when text is "SEE BODY"
    bool timedOut = false;
};

// Asks the messaging thread of target for key ("STATUS" when empty),
// waiting at most waitSeconds. Not for the messaging thread itself.
// The target name "allRunningApps" asks every running target that the
// connector knows; the answer is then "SEE BODY" with one line per target:
// its specifier, "=" and its answer.
//
// The request carries a fresh token as its body, and an answer is a "ping"
// to the asking stream that carries the token back (or, for an answer in
// the body, "SEE BODY" from the asked target). Both shapes of answer are
// read: the answer text in "ECHO_RESPONSE" with "ECHO_REQUEST" empty, or
// in "ECHO_REQUEST" itself. A non-empty activation token goes along in
// "ACTIVATION_TOKEN".
Answer ask(const SoString &target, const SoString &key, int waitSeconds, const SoString &activationToken = {});

// A request whose answer is collected later, for a thread that must not
// wait: answer() never blocks. It asks through a stream of its own, so
// that it needs no lock shared with ask().
class PendingAnswer
{
public:
    PendingAnswer(const SoString &target, const SoString &key, int waitSeconds = defaultWaitSeconds);
    ~PendingAnswer();
    PendingAnswer(const PendingAnswer &) = delete;
    PendingAnswer &operator=(const PendingAnswer &) = delete;

    // The answer once it is there (timedOut once the wait has run out);
    // nothing while it may still come.
    std::optional<Answer> answer();

private:
    std::unique_ptr<InterAppStream> m_stream;
    SoString m_control;
    SoString m_token;
    QDeadlineTimer m_deadline;
    std::optional<Answer> m_answer;
};

// What this process asked last, for diagnostics.
struct AskRecord
{
    SoString target;
    SoString key;
    int waitSeconds = 0;
    quint64 sentAt = 0;      // seconds since 1970; 0 when nothing was asked
    qint64 roundTripMs = -1; // -1 when no answer came
    SoString answer;
    quint64 count = 0; // requests asked in all
};
AskRecord lastAsk();

// Asks every running target that the connector knows; the number of real
// answers (other than the failure words) goes to *answered.
QList<QPair<SoString, Answer>> askAllRunning(const SoString &key, int waitSeconds, int *answered);

} // namespace ControlPing
} // namespace ScObjects
