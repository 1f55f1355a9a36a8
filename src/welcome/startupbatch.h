#pragma once

#include "welcome/accountsnapshot.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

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
    AccountSnapshot account;
    QString clientId;
    QString locale;
    int startupApp = 2;
    int launchCount = 1;
    int quickLaunchApp = 0;
    QString dynamicContent;
};

// The start-up calls, in the order the movie expects them.
QList<HostCall> StartupBatch(const StartupBatchInput &input);
