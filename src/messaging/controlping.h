#pragma once

#include "messaging/sostring.h"

namespace ScObjects {

// Control requests to the messaging threads of other applications, as
// "ping" messages carrying the asked key in "ECHO_REQUEST".
namespace ControlPing {

inline constexpr QByteArrayView PingType = "ping";
inline constexpr QByteArrayView EchoRequest = "ECHO_REQUEST";
inline constexpr QByteArrayView EchoResponse = "ECHO_RESPONSE";
// Pairs an answer with its request.
inline constexpr QByteArrayView EchoId = "ECHO_ID";
inline constexpr QByteArrayView AllRunningApps = "allRunningApps";
inline constexpr int defaultWaitSeconds = 2;

// Result words.
inline constexpr QByteArrayView NoStream = "NOINTERAPPSTREAM";
inline constexpr QByteArrayView InvalidSpec = "INVALIDSPEC";
inline constexpr QByteArrayView NotRunning = "ISNOTRUNNING";
inline constexpr QByteArrayView Undefined = "UNDEFINED";
inline constexpr QByteArrayView NotInstalled = "ISNOTINSTALLED";
inline constexpr QByteArrayView NoError = "NOERROR";
inline constexpr QByteArrayView SeeBody = "SEE BODY";

struct Answer
{
    SoString text;  // the answer word or value; empty when none came in time
    SoString body;  // the long answer, when text is "SEE BODY"
    bool timedOut = false;
};

// Asks the messaging thread of target for key ("STATUS" when empty),
// waiting at most waitSeconds. Not for the messaging thread itself.
Answer ask(const SoString &target, const SoString &key, int waitSeconds);

// Asks every running target that the connector knows; the number of real
// answers (other than the failure words) goes to *answered.
QList<QPair<SoString, Answer>> askAllRunning(const SoString &key, int waitSeconds, int *answered);

} // namespace ControlPing
} // namespace ScObjects
