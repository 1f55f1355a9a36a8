#include "welcome/suiteapplications.h"

#include "messaging/component/launchermessaging.h"

bool MessagingSuiteApplications::isRunning(Application application)
{
    return application == Editor ? isEditorRunning() : isOrganizerRunning();
}

bool MessagingSuiteApplications::isIdle(Application application)
{
    return application == Editor ? isEditorIdle() : isOrganizerIdle();
}

void MessagingSuiteApplications::bringToFront(Application application)
{
    if (application == Editor)
        bringEditorToFront();
    else
        bringOrganizerToFront();
}

void MessagingSuiteApplications::send(Application application, const QString &script)
{
    if (application == Editor)
        sendToEditor(script);
    else
        sendToOrganizer(script);
}

void MessagingSuiteApplications::flushOutgoing()
{
    ::flushOutgoing();
}
