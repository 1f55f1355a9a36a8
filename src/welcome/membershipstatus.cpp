/*
 * Reports the membership services' state for the Welcome Screen, supplies a built-in client
 * identifier when the services give none, and publishes whether membership is on to the whole
 * process.
 */
#include "welcome/membershipstatus.h"

#include "membership/membershipflag.h"
#include "membership/membershipservices.h"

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
    MembershipStatus status;
    // An incompatible library forces update-required and membership off, whatever the features
    // setting says.
    if (!IsDMSLibraryCompatible()) {
        status.updateRequired = true;
        status.membershipOn = false;
    } else {
        status.membershipOn = !AreDMSFeaturesDisabled();
    }
    status.clientId = GetDMSClientId();
    SetMembershipOn(status.membershipOn);
    return status;
}
