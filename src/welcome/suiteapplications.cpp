#include "welcome/suiteapplications.h"

#include "messaging/component/launchermessaging.h"

#include <stdexcept>

namespace {

ScriptClient scriptClient(SuiteApplications::Application application)
{
    switch (application) {
    case SuiteApplications::Editor:
        return ScriptClient::Editor;
    case SuiteApplications::Organizer:
        return ScriptClient::Organizer;
    case SuiteApplications::Kinetra:
        return ScriptClient::Kinetra;
    case SuiteApplications::SyncAgent:
        break;
    }
    return ScriptClient::SyncAgent;
}

} // namespace

bool MessagingSuiteApplications::isRunning(Application application)
{
    switch (application) {
    case Editor:
        return isEditorRunning();
    case Organizer:
        return isOrganizerRunning();
    case Kinetra:
        return isKinetraRunning();
    case SyncAgent:
        break;
    }
    return isSyncAgentRunning();
}

bool MessagingSuiteApplications::isIdle(Application application)
{
    switch (application) {
    case Editor:
        return isEditorIdle();
    case Organizer:
        return isOrganizerIdle();
    default:
        return false;
    }
}

void MessagingSuiteApplications::bringToFront(Application application)
{
    if (application == Editor)
        bringEditorToFront();
    else if (application == Organizer)
        bringOrganizerToFront();
}

void MessagingSuiteApplications::send(Application application, const QString &script)
{
    if (application == Editor)
        sendToEditor(script);
    else if (application == Organizer)
        sendToOrganizer(script);
    else
        throw std::runtime_error("only the Editor and the Organizer are started with a script");
}

void MessagingSuiteApplications::notify(Application application, const QString &script)
{
    sendScriptIfRunning(scriptClient(application), script);
}

void MessagingSuiteApplications::flushOutgoing()
{
    ::flushOutgoing();
}
