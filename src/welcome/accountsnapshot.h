#pragma once

#include <QString>

// The membership account values the Welcome Screen sends its movie at
// start. The account cache is not kept by this build yet, so every start
// reads as a fresh installation: default hosts, nobody remembered.
struct AccountSnapshot
{
    QString accountServerHost;
    QString commerceServerHost;
    QString lastAccountCreateAttemptDate;
    bool rememberMe = false;
    QString userName;
    QString firstName;
    QString userId;
    QString membershipType;
    QString membershipDuration;
    QString lastDynamicPodFileName;
    bool premium = false;

    static AccountSnapshot load();
};
