#pragma once

#include "messaging/sostring.h"

#include <QList>

namespace ScObjects {

class DiagnosticsTree;

namespace Confluo {
class Message;
}

// The nodes that describe messages, their queues and the message settings.
// Queues usually hang below the settings node ("/messages"), so that a
// queued message lies below "/messages/".
namespace MessageDiagnostics {

enum class Queue { Incoming, Outgoing };

// "/messages": the message version and the two digest switches.
void addSettings(DiagnosticsTree &tree, const SoString &parentPath);

// "/in" or "/out": a context's queue and one node per message in it. The
// queue is titled "(main)", or "(main, init() hasn't been called)" while
// its context is not set up.
void addQueue(DiagnosticsTree &tree, const SoString &parentPath, Queue queue, bool setUp,
              const QList<const Confluo::Message *> &messages);

// "/msg" and the serial number: the message with its fields, headers and
// body.
void addMessage(DiagnosticsTree &tree, const SoString &parentPath, const Confluo::Message &message);

// A time stamp as the report shows times: local "HH:MM:SS".
SoString formatTime(quint64 secondsSinceEpoch);

} // namespace MessageDiagnostics
} // namespace ScObjects
