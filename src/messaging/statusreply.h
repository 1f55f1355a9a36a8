#pragma once

#include "messaging/message.h"

#include <memory>

namespace ScObjects::Confluo {

class SerialCounter;

// Whether the request of the message asks for the status: each status word
// is searched in the request text as a substring.
bool requestsStatus(const Message &message, QByteArrayView status);

// What a status reply says beyond its status word.
struct StatusReplyContent
{
    SoString text;         // the result text of "Result", the error text of "Error"
    quint32 errorCode = 0; // the "Error-Code" header of "Error"
};

// The reply to answered with a status word ("Received", "Processed",
// "Result", "Error" or "Timeout", the message types of the same names),
// addressed back to its sender; null when answered's request does not ask for that status (or
// the word is not a status word). The reply repeats answered's serial
// number so that the sender can pair them; a reply to a message without a
// version takes a fresh number from counter instead.
std::unique_ptr<Message> makeStatusReply(const Message &answered, QByteArrayView status,
                                         const StatusReplyContent &content, const SoString &ownSpecifier,
                                         SerialCounter &counter);

} // namespace ScObjects::Confluo
