#pragma once

#include "messaging/baseinterappstream.h"
#include "platform/mailslot.h"

namespace ScObjects {

// The stream on the platform's mailslots. The own mailslot is created at
// construction; when the name is taken, the stream stays closed.
class MailslotInterAppStream : public BaseInterAppStream
{
public:
    MailslotInterAppStream(const SoString &specifier, NameScope scope);
    ~MailslotInterAppStream() override;

    // The largest text that one write carries.
    static constexpr qsizetype maxMessageSize = Platform::Mailslot::maxMessageSize;

    bool isOpen() const override;
    WriteResult write(const SoString &targetSpecifier, const SoString &text) override;
    bool poll() override;
    bool hasPending() const override;

    // The process that wrote the message of the last successful poll(), as
    // the system tells it; 0 when unknown.
    qint64 lastSenderProcess() const;
    // True when that process owns the per-user mailslot of the specifier.
    static bool isOwnedBy(const SoString &specifier, qint64 process);

    // Readable while a message waits, for a thread that sleeps until one
    // comes; -1 when the stream is not open.
    int descriptor() const;

private:
    Platform::Mailslot m_mailslot;
    Platform::MailslotSender m_sender;
    qint64 m_lastSender = 0;
};

} // namespace ScObjects
