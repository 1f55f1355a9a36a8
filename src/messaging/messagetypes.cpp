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

} // namespace ScObjects::Confluo
