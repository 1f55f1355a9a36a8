/*
 * Holds what every mailslot stream shares: its name prefix, chosen once at construction, the input
 * read so far and the last send error. Subclasses do the reading, writing and polling and feed
 * results in through appendInput and setLastError, which take the stream's lock.
 */
#include "messaging/baseinterappstream.h"

#include "messaging/peruseridentity.h"

namespace ScObjects {

SoString BaseInterAppStream::userPrefix()
{
    // The identity sits between a fixed prefix and a closing backslash, so mailslotName only has
    // to append the specifier.
    return "\\\\.\\mailslot\\velmor\\" + PerUserIdentity::get(QString::fromLatin1(PerUserIdentity::userIdValue)) + '\\';
}

BaseInterAppStream::BaseInterAppStream(const SoString &specifier, NameScope scope)
    : m_specifier(specifier)
    , m_prefix(scope == SharedName ? sharedPrefix.toByteArray() : userPrefix())
    , m_sharedName(scope == SharedName)
{ }

BaseInterAppStream::~BaseInterAppStream() = default;

bool BaseInterAppStream::isEmpty() const
{
    const ObjectLock lock(*this);
    return m_input.isEmpty();
}

SoString BaseInterAppStream::take()
{
    const ObjectLock lock(*this);
    // Swapping under one lock hands over exactly what was appended and leaves the input empty, so
    // bytes appended between isEmpty and take are not lost.
    return std::exchange(m_input, SoString());
}

bool BaseInterAppStream::send(const SoString &targetSpecifier, const SoString &text)
{
    // Full, TooLarge and every other failure all read as false; callers that must decide on a
    // retry call write instead.
    return write(targetSpecifier, text) == WriteResult::Written;
}

SoString BaseInterAppStream::mailslotName(const SoString &specifier) const
{
    return m_prefix + specifier;
}

QString BaseInterAppStream::lastError() const
{
    const ObjectLock lock(*this);
    return m_lastError;
}

void BaseInterAppStream::appendInput(const SoString &bytes)
{
    const ObjectLock lock(*this);
    m_input.append(bytes);
}

void BaseInterAppStream::setLastError(const QString &error)
{
    const ObjectLock lock(*this);
    m_lastError = error;
}

} // namespace ScObjects
