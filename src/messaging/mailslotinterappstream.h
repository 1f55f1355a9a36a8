#pragma once

#include "messaging/baseinterappstream.h"
#include "platform/mailslot.h"

namespace ScObjects {

// The stream on the platform's mailslots. The own mailslot is created at
// construction; when the name is taken, the stream stays closed.
class MailslotInterAppStream : public BaseInterAppStream
{
public:
    MailslotInterAppStream(const SoString &specifier, bool sharedName);
    ~MailslotInterAppStream() override;

    bool isOpen() const override;
    bool send(const SoString &targetSpecifier, const SoString &text) override;
    bool poll() override;
    bool hasPending() const override;

    // Readable while a message waits, for a thread that sleeps until one
    // comes; -1 when the stream is not open.
    int descriptor() const;

private:
    Platform::Mailslot m_mailslot;
};

} // namespace ScObjects
