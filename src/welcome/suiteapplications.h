#pragma once

#include "settings/suiteapplication.h"

#include <QString>

#include <memory>
#include <optional>

// The suite's applications as the Welcome Screen sees them: whether they
// run, raising them, and sending them scripts (which starts them). The
// Kinetra Dravia application and the sync agent only hear of membership
// events: askIdle, bringToFront and send serve the Editor and the Organizer.
class SuiteApplications
{
public:
    virtual ~SuiteApplications() = default;

    // Whether an application reports its messaging state "IDLE", asked now
    // and answered later, so that nobody waits for a starting application.
    class IdleQuestion
    {
    public:
        virtual ~IdleQuestion() = default;
        // The answer once it is there; nothing while it may still come.
        virtual std::optional<bool> answer() = 0;
    };

    virtual bool isRunning(SuiteApplication application) = 0;
    virtual std::unique_ptr<IdleQuestion> askIdle(SuiteApplication application) = 0;
    virtual void bringToFront(SuiteApplication application) = 0;
    // Sends script to the application, starting it when it does not run.
    // False when it can be neither reached nor started.
    [[nodiscard]] virtual bool send(SuiteApplication application, const QString &script) = 0;
    // Sends script to an application that runs (as isRunning said) and
    // starts nothing. False when the script cannot be sent. By default it
    // goes through send().
    [[nodiscard]] virtual bool notify(SuiteApplication application, const QString &script)
    {
        return send(application, script);
    }
    // Sends what is queued before returning.
    virtual void flushOutgoing() = 0;
    // Drops what waits to be sent to an application whose start failed.
    virtual void discardQueued(SuiteApplication) { }
};

// The applications reached through the launcher's messaging component.
class MessagingSuiteApplications : public SuiteApplications
{
public:
    bool isRunning(SuiteApplication application) override;
    std::unique_ptr<IdleQuestion> askIdle(SuiteApplication application) override;
    void bringToFront(SuiteApplication application) override;
    bool send(SuiteApplication application, const QString &script) override;
    bool notify(SuiteApplication application, const QString &script) override;
    void flushOutgoing() override;
    void discardQueued(SuiteApplication application) override;
};
