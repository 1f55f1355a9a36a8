/*
 * Implements the suite-applications interface over the launcher's messaging functions, logging
 * each failed send with the application's client specifier. An idle question holds a pending
 * STATUS ping and reports idle only for an answer that did not time out and reads IDLE.
 */
#include "welcome/suiteapplications.h"

#include "messaging/component/launchermessaging.h"
#include "messaging/controlping.h"
#include "platform/windowactivation.h"
#include "welcome/welcomelogging_p.h"

namespace {

class PingedIdleQuestion : public SuiteApplications::IdleQuestion
{
public:
    explicit PingedIdleQuestion(const QByteArray &specifier)
        : m_pending(specifier, "STATUS")
    { }
    std::optional<bool> answer() override
    {
        // With no answer yet it returns nullopt so the caller can ask again; a timeout counts as
        // not idle.
        const auto answered = m_pending.answer();
        if (!answered)
            return std::nullopt;
        return !answered->timedOut && answered->text == "IDLE";
    }

private:
    ScObjects::ControlPing::PendingAnswer m_pending;
};

bool reported(const MessagingResult &result, SuiteApplication application)
{
    // Failures are logged at info level and the result is still returned, so the caller decides
    // what follows.
    if (!result)
        qCInfo(lcWelcome).noquote() << QStringLiteral("WelcomeWidget: %1: %2")
                                           .arg(QString::fromLatin1(clientSpecifier(application)),
                                                result.errorString());
    return bool(result);
}

} // namespace

bool MessagingSuiteApplications::isRunning(SuiteApplication application)
{
    return isApplicationRunning(application);
}

std::unique_ptr<SuiteApplications::IdleQuestion> MessagingSuiteApplications::askIdle(SuiteApplication application)
{
    return std::make_unique<PingedIdleQuestion>(clientSpecifier(application));
}

// The user just asked for it here: the desktop lets it come forward.
void MessagingSuiteApplications::bringToFront(SuiteApplication application)
{
    // A hand-over token from the platform goes with the request to come forward.
    bringApplicationToFront(application, Platform::TokenForHandOver());
}

bool MessagingSuiteApplications::send(SuiteApplication application, const QString &script)
{
    return reported(sendToApplication(application, script), application);
}

bool MessagingSuiteApplications::notify(SuiteApplication application, const QString &script)
{
    return reported(sendScriptIfRunning(application, script), application);
}

// The global function is called with :: because the member of the same name would otherwise call
// itself.
void MessagingSuiteApplications::flushOutgoing()
{
    ::flushOutgoing();
}

void MessagingSuiteApplications::discardQueued(SuiteApplication application)
{
    ::discardQueued(application);
}
