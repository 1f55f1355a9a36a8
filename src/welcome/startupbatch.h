#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

class AccountCache;

// One call of a movie function with its arguments.
struct HostCall
{
    QByteArray name;
    QList<QVariant> arguments;
};

// What the Welcome movie is told once it and the pod player are ready.
struct StartupBatchInput
{
    QString credits;
    QString edition;
    bool membershipDisabled = true;
    QString clientId;
    QString locale;
    int startupApp = 2;
    int launchCount = 1;
    int quickLaunchApp = 0;
    QString dynamicContent;
};

// The start-up calls, in the order the movie expects them; the membership
// values come from account.
QList<HostCall> StartupBatch(const StartupBatchInput &input, const AccountCache &account);

// The arguments of the movie's "WelcomScreenHost_setAccountInfo".
QList<QVariant> AccountInfoArguments(const AccountCache &account);
