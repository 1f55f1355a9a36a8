#include "welcome/membershipstatus.h"

QString MembershipStatus::builtInClientId()
{
    return QStringLiteral("5e0b7a19-3c6d-4f28-9a41-d27c80b3e6f5");
}

QString MembershipStatus::effectiveClientId() const
{
    return clientId.isEmpty() ? builtInClientId() : clientId;
}

MembershipStatus QueryMembershipStatus()
{
    return MembershipStatus();
}
