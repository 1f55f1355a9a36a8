#pragma once

#include "messaging/sostring.h"

namespace ScObjects::Confluo {

// The digest that signs a message text: the MD5 hash of key, "+", text,
// "+", key, each hash byte in upper-case hexadecimal without padding.
SoString messageDigest(QByteArrayView text, QByteArrayView key);

// The same with this user's digest key ("MD5ID").
SoString messageDigest(QByteArrayView text);

} // namespace ScObjects::Confluo
