#pragma once

#include "messaging/sostring.h"

#include <QString>

namespace ScObjects::ScriptText {

// Texts cross between scripts and messages as UTF-8.
inline QString fromMessage(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

inline SoString toMessage(const QString &text)
{
    return text.toUtf8();
}

} // namespace ScObjects::ScriptText
