/*
 * Tests membership in the type and header-name tables. Every comparison is byte for byte, so
 * letter case matters.
 */
#include "messaging/messagetypes.h"

#include <algorithm>

namespace ScObjects::Confluo {

bool isStandardType(QByteArrayView type)
{
    return std::find(MessageType::standard.begin(), MessageType::standard.end(), type) != MessageType::standard.end();
}

bool isReservedHeaderName(QByteArrayView name)
{
    return std::find(HeaderName::reserved.begin(), HeaderName::reserved.end(), name) != HeaderName::reserved.end();
}

bool clashesWithWireLine(QByteArrayView name)
{
    // Besides the field names, the legacy version line and both digest lines count as clashes.
    return isReservedHeaderName(name) || name == HeaderName::LegacyVersion || name == HeaderName::Digest
        || name == HeaderName::Md5;
}

bool escapesReservedNames(QByteArrayView version)
{
    return !(version.isEmpty() || version == "1.0" || version == "2.0");
}

} // namespace ScObjects::Confluo
