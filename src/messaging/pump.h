#pragma once

#include "messaging/message.h"

#include <memory>

namespace ScObjects {

class ConfluoContext;

// What a library pump does: process incoming messages, send queued ones,
// or both (the launcher's timer pumps with both).
enum class PumpMode { Process = 1, Send = 2, ProcessAndSend = 3 };

// Reads every message waiting in the context's mailslot into its incoming
// queue, answering "Received" where asked; "Ignore" messages are dropped.
// True when anything was read.
bool receiveIncoming(ConfluoContext &context);

// Dispatches one incoming message to its handler, sends the replies it
// asked for and settles time-out watches. Runs on the application's thread.
void processIncoming(ConfluoContext &context, std::unique_ptr<Confluo::Message> message);

// How many incoming messages this process has processed, for diagnostics.
quint64 processedCount();

// Reads the current context's mailslot; with process, takes the message of
// that serial number (the oldest for 0xFFFFFFFF) and processes it. True
// when a message was processed.
bool pump(quint32 serial, bool process);

// The application's pump: for every context, reads its mailslot, processes
// the messages that were waiting (mode Process) and retries the outgoing
// queue (mode Send). The thread value "STATUS" reads "PUMPING" meanwhile.
// True when anything was done.
bool pumpLibrary(PumpMode mode);

} // namespace ScObjects
