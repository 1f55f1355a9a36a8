#pragma once

#include "messaging/statusreply.h"

#include <memory>

namespace ScObjects {

class ConfluoContext;

namespace Confluo {

// The error replies of the send path, each with its "Error-Code".
namespace SendError {
inline constexpr QByteArrayView InvalidSpecifier = "ERROR: INVALID SPECIFIER";
inline constexpr QByteArrayView CannotStream = "ERROR: CAN'T STREAM MESSAGE TO STRING";
inline constexpr QByteArrayView LaunchingSuppressed = "ERROR: LAUNCHING IS SUPPRESSED";
inline constexpr QByteArrayView NotLaunched = "ERROR: TARGET COULD NOT BE LAUNCHED";
inline constexpr QByteArrayView Rejected = "ERROR: MESSAGE REJECTED";
// Larger than the transport carries; nothing would ever deliver it.
inline constexpr QByteArrayView TooLarge = "ERROR: MESSAGE TOO LARGE";
inline constexpr quint32 SendPathCode = 59;
inline constexpr quint32 RejectedCode = 53;
} // namespace SendError

// The header that marks time-out messages, and its two values.
inline constexpr QByteArrayView TimeoutDetector = "TIMEOUT_DETECTOR";
inline constexpr QByteArrayView DetectorSender = "SENDER";
inline constexpr QByteArrayView DetectorTarget = "TARGET";

// Sends a message from the context of its sender (or the current context):
// delivered inside the process when the target is a context here, written
// into the target's mailslot when nothing for it waits, or queued for the
// messaging thread: behind the messages that wait for the same target, when
// the target has no room now, or, when it is not running and launch is
// IfNotRunning, while it is started. A text larger than the transport carries fails
// at once. The
// message is numbered, stamped and given its sender in place. With
// waitSeconds above 0 it then pumps until every handler registered for its
// serial number has run. False when it could be neither delivered nor
// queued (an "Error" reply then says why) or when the wait ran out.
// Whether send() may start a target that is not running.
enum class Launch { Never, IfNotRunning };
bool send(Message &message, Launch launch, int waitSeconds, const SoString &launchParams);

// The status replies of a message, each sent through send().
// Nothing is sent, with success, when the request did not ask for it.
bool sendStatus(const Message &message, QByteArrayView statusWord, const StatusReplyContent &content = {});
bool sendResult(const Message &message, const SoString &text);
// Sends an "Error" whatever the request asked for, so that a failure is
// never lost; with IntoLocalQueue, a reply to a context of this process
// goes straight into its incoming queue.
enum class ErrorReply { ThroughSendPath, IntoLocalQueue };
bool sendError(const Message &message, QByteArrayView text, quint32 code, ErrorReply delivery);

// The context that sends a message from that sender: its registered
// context, else the current one.
std::shared_ptr<ConfluoContext> contextForSender(const SoString &sender);

} // namespace Confluo
} // namespace ScObjects
