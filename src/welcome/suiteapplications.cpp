#include "welcome/suiteapplications.h"

#include "messaging/component/launchermessaging.h"
#include "messaging/controlping.h"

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

namespace {

class PingedIdleQuestion : public SuiteApplications::IdleQuestion
{
public:
    explicit PingedIdleQuestion(const QByteArray &specifier)
        : m_pending(specifier, "STATUS")
    {
    }
    std::optional<bool> answer() override
    {
        const auto answered = m_pending.answer();
        if (!answered)
            return std::nullopt;
        return !answered->timedOut && answered->text == "IDLE";
    }

private:
    ScObjects::ControlPing::PendingAnswer m_pending;
};

} // namespace

std::unique_ptr<SuiteApplications::IdleQuestion> MessagingSuiteApplications::askIdle(Application application)
{
    return std::make_unique<PingedIdleQuestion>(clientSpecifier(scriptClient(application)));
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

void MessagingSuiteApplications::discardQueued(Application application)
{
    ::discardQueued(scriptClient(application));
}
