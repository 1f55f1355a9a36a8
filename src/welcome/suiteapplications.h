#pragma once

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
    enum Application { Editor, Organizer, Kinetra, SyncAgent };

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

    virtual bool isRunning(Application application) = 0;
    virtual std::unique_ptr<IdleQuestion> askIdle(Application application) = 0;
    virtual void bringToFront(Application application) = 0;
    // Sends script to the application, starting it when it does not run.
    // Throws when it can be neither reached nor started.
    virtual void send(Application application, const QString &script) = 0;
    // Sends script to an application that runs (as isRunning said) and
    // starts nothing. Throws when the script cannot be sent. By default it
    // goes through send().
    virtual void notify(Application application, const QString &script) { send(application, script); }
    // Sends what is queued before returning.
    virtual void flushOutgoing() = 0;
    // Drops what waits to be sent to an application whose start failed.
    virtual void discardQueued(Application) { }
};

// The applications reached through the launcher's messaging component.
class MessagingSuiteApplications : public SuiteApplications
{
public:
    bool isRunning(Application application) override;
    std::unique_ptr<IdleQuestion> askIdle(Application application) override;
    void bringToFront(Application application) override;
    void send(Application application, const QString &script) override;
    void notify(Application application, const QString &script) override;
    void flushOutgoing() override;
    void discardQueued(Application application) override;
};
