#pragma once

#include <QString>

// What the Welcome Screen needs to know of the membership services when it
// is built.
struct MembershipStatus
{
    // The services need a newer suite: the update alert follows the window.
    bool updateRequired = false;
    // The services are available and not switched off.
    bool membershipOn = true;
    // The client identifier the services give; empty when none.
    QString clientId;

    // The identifier used when the services give none.
    static QString builtInClientId();
    // The client identifier to send: clientId, else the built-in one.
    QString effectiveClientId() const;
};

// The services as the membership library answers (an absent library means
// membership on, no update needed and no client identifier of its own);
// sets the process-wide MembershipOn().
MembershipStatus QueryMembershipStatus();
