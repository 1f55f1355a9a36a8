#pragma once

#include "messaging/sostring.h"

#include <QList>

namespace ScObjects {

class ConfluoContext;

namespace Confluo::Forwarding {

// What other applications may ask to receive a copy of: processed
// messages ("FWDMESSAGES"), log texts ("FWDLOGS") and error texts
// ("FWDERRORS").
enum class Channel { Messages, Logs, Errors };

// A receiver is the process that asked, by its mailslot's specifier.
void addReceiver(Channel channel, const SoString &specifier, qint64 process);
void removeReceiver(Channel channel, const SoString &specifier);
QList<SoString> receivers(Channel channel);
// Writes the text as a "Log" message from the context into the mailslot of
// each receiver of the channel. A copy is never queued, launches nobody and
// makes no error reply, which would only be forwarded again. A receiver
// whose process no longer owns its mailslot (it has ended, and another may
// have taken the name since) is forgotten.
void forward(Channel channel, ConfluoContext &context, QByteArrayView text);

} // namespace Confluo::Forwarding
} // namespace ScObjects
