/*
 * Lets scripts read and write a message's headers as text. Names and values are converted between
 * QString and UTF-8 on every call, and holding the shared owner keeps alive whatever holds the
 * message.
 */
#include "messaging/script/headerobject.h"

#include "messaging/message.h"

namespace ScObjects {

HeaderObject::HeaderObject(std::shared_ptr<void> owner, Confluo::Message *message)
    : m_owner(std::move(owner))
    , m_message(message)
{ }

std::optional<QString> HeaderObject::value(const QString &name) const
{
    const std::optional<SoString> header = m_message->header(name.toUtf8());
    if (!header)
        return std::nullopt;
    return QString::fromUtf8(*header);
}

void HeaderObject::setValue(const QString &name, const QString &value)
{
    m_message->setHeader(name.toUtf8(), value.toUtf8());
}

QStringList HeaderObject::names() const
{
    QStringList names;
    // Names keep the order that headers() gives.
    for (const Confluo::Header &header : m_message->headers())
        names.append(QString::fromUtf8(header.name));
    return names;
}

} // namespace ScObjects
