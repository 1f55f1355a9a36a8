/*
 * Implements the inter-app stream on platform mailslots. The constructor creates the process's own
 * mailslot under the specifier's name. poll() reads from it into the base class's input buffer,
 * and write() sends through a separate sender to the target's mailslot. Every instance method
 * takes the object's lock. poll() records the writing process, so that lastSenderProcess() can be
 * checked with isOwnedBy().
 */
#include "messaging/mailslotinterappstream.h"

#include "messaging/messaginglogging_p.h"

namespace ScObjects {

MailslotInterAppStream::MailslotInterAppStream(const SoString &specifier, NameScope scope)
    : BaseInterAppStream(specifier, scope)
{
    m_mailslot.create(mailslotName(specifier));
}

MailslotInterAppStream::~MailslotInterAppStream() = default;

bool MailslotInterAppStream::isOpen() const
{
    const ObjectLock lock(*this);
    return m_mailslot.isOpen();
}

BaseInterAppStream::WriteResult MailslotInterAppStream::write(const SoString &targetSpecifier, const SoString &text)
{
    using Platform::Mailslot;
    const ObjectLock lock(*this);
    QString error;
    // The target's mailslot name comes from its specifier in the same way as the one created for
    // this stream.
    const Mailslot::Error result = m_sender.write(mailslotName(targetSpecifier), text, &error);
    // Set after every write, successful or not, so the last error describes the latest attempt.
    setLastError(error);
    switch (result) {
    case Mailslot::Error::None:
        return WriteResult::Written;
    case Mailslot::Error::NotFound:
        return WriteResult::NotRunning;
    case Mailslot::Error::Full:
        return WriteResult::Full;
    default:
        break;
    }
    // A target that is not running or is busy is the caller's daily bread;
    // anything else is worth a line in the log.
    qCInfo(lcMessaging).noquote()
        << QStringLiteral("Confluo: cannot send to %1: %2").arg(QString::fromUtf8(targetSpecifier), error);
    // Only TooLarge gets its own result; every other unmapped error becomes Failed after being
    // logged.
    return result == Mailslot::Error::TooLarge ? WriteResult::TooLarge : WriteResult::Failed;
}

bool MailslotInterAppStream::poll()
{
    const ObjectLock lock(*this);
    SoString message;
    // On a failed read nothing is appended and poll() reports that no message came.
    if (!m_mailslot.read(&message, &m_lastSender))
        return false;
    appendInput(message);
    return true;
}

qint64 MailslotInterAppStream::lastSenderProcess() const
{
    const ObjectLock lock(*this);
    return m_lastSender;
}

bool MailslotInterAppStream::isOwnedBy(const SoString &specifier, qint64 process)
{
    // Static, so no open stream is needed; the per-user name is the user prefix followed by the
    // specifier.
    return Platform::Mailslot::isOwnedBy(userPrefix() + specifier, process);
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
