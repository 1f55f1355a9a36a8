#include "messaging/mailslotinterappstream.h"

#include "platform/debugoutput.h"

namespace ScObjects {

MailslotInterAppStream::MailslotInterAppStream(const SoString &specifier, bool sharedName)
    : BaseInterAppStream(specifier, sharedName)
{
    m_mailslot.create(mailslotName(specifier));
}

MailslotInterAppStream::~MailslotInterAppStream() = default;

bool MailslotInterAppStream::isOpen() const
{
    const ObjectLock lock(*this);
    return m_mailslot.isOpen();
}

bool MailslotInterAppStream::send(const SoString &targetSpecifier, const SoString &text)
{
    const ObjectLock lock(*this);
    QString error;
    const auto result = Platform::Mailslot::write(mailslotName(targetSpecifier), text, &error);
    setLastError(error);
    // A target that is not running or is busy is the caller's daily bread;
    // anything else is worth a line in the log.
    if (result == Platform::Mailslot::Error::TooLarge || result == Platform::Mailslot::Error::SystemError)
        Platform::debugOutput(QStringLiteral("Confluo: cannot send to %1: %2\n")
                                  .arg(QString::fromUtf8(targetSpecifier), error));
    return result == Platform::Mailslot::Error::None;
}

bool MailslotInterAppStream::poll()
{
    const ObjectLock lock(*this);
    SoString message;
    if (!m_mailslot.read(&message))
        return false;
    appendInput(message);
    return true;
}

bool MailslotInterAppStream::hasPending() const
{
    const ObjectLock lock(*this);
    return m_mailslot.hasMessage();
}

int MailslotInterAppStream::descriptor() const
{
    const ObjectLock lock(*this);
    return m_mailslot.descriptor();
}

} // namespace ScObjects
