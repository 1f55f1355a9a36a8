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

void addReceiver(Channel channel, const SoString &specifier);
QList<SoString> receivers(Channel channel);
// Sends the text as a "Log" message from the context to each receiver of
// the channel, without launching anyone.
void forward(Channel channel, ConfluoContext &context, QByteArrayView text);

} // namespace Confluo::Forwarding
} // namespace ScObjects
