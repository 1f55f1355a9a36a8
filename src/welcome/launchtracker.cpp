#include "welcome/launchtracker.h"

#include <algorithm>

LaunchTracker::LaunchTracker(SuiteApplications *applications, QObject *parent)
    : QObject(parent)
    , m_applications(applications)
{
    for (const SuiteApplication application : {SuiteApplication::Editor, SuiteApplication::Organizer}) {
        QTimer &timer = tracked(application).poll;
        timer.setInterval(pollIntervalMs);
        connect(&timer, &QTimer::timeout, this, [this, application] { poll(application); });
    }
}

LaunchTracker::~LaunchTracker() = default;

LaunchTracker::Tracked &LaunchTracker::tracked(SuiteApplication application)
{
    return m_tracked.at(size_t(application));
}

const LaunchTracker::Tracked &LaunchTracker::tracked(SuiteApplication application) const
{
    return m_tracked.at(size_t(application));
}

LaunchTracker::State LaunchTracker::state(SuiteApplication application) const
{
    return tracked(application).state;
}

bool LaunchTracker::anyLaunching() const
{
    return std::any_of(m_tracked.begin(), m_tracked.end(),
                       [](const Tracked &tracked) { return tracked.state != State::Idle; });
}

void LaunchTracker::enter(SuiteApplication application, State state)
{
    Tracked &app = tracked(application);
    const State was = app.state;
    app.state = state;
    app.question.reset();
    if (state == State::Requested) {
        app.since.start();
        app.poll.start();
    } else if (state == State::Idle) {
        app.poll.stop();
    }
    // The movie shows launching exactly while Requested.
    if ((was == State::Requested) != (state == State::Requested))
        Q_EMIT signalLaunching(application, state == State::Requested);
}

void LaunchTracker::request(SuiteApplication application)
{
    m_launchRequested = true;
    if (tracked(application).state == State::Requested)
        Q_EMIT signalLaunching(application, true); // told again, as each request is
    else
        enter(application, State::Requested);
}

void LaunchTracker::requestFailed(SuiteApplication application)
{
    enter(application, State::Idle);
    m_launchRequested = false;
}

void LaunchTracker::noteQuickLaunch(bool requested)
{
    m_quickLaunchStarted = true;
    if (requested)
        m_launchRequested = true;
}

void LaunchTracker::noteClick()
{
    if (anyLaunching())
        m_clickedWhileLaunching = true;
}

LaunchTracker::WindowDecision LaunchTracker::launched(SuiteApplication application)
{
    const bool wasRequested = tracked(application).state == State::Requested;
    enter(application, State::Idle);
    if (!wasRequested)
        Q_EMIT signalLaunching(application, false); // the report ends it in the movie in any case
    if (anyLaunching())
        return WindowDecision::BringToFront;
    // The user's request has been handed over, unless the user went on
    // using the screen or the start was the stored quick launch.
    if (m_clickedWhileLaunching && !m_quickLaunchStarted) {
        m_clickedWhileLaunching = false;
        m_launchRequested = false;
        return WindowDecision::Keep;
    }
    if (m_quickLaunchStarted) {
        if (!m_clickedWhileLaunching) {
            m_quickLaunchStarted = false;
            m_launchRequested = false;
        }
        return WindowDecision::BringToFront;
    }
    return m_launchRequested ? WindowDecision::Close : WindowDecision::BringToFront;
}

void LaunchTracker::fail(SuiteApplication application)
{
    enter(application, State::Idle);
    // Its script must not reach a later start that nobody asked to do it.
    m_applications->discardQueued(application);
    forget();
    Q_EMIT signalFailed(application);
}

void LaunchTracker::forget()
{
    if (anyLaunching())
        return;
    m_launchRequested = false;
    m_quickLaunchStarted = false;
    m_clickedWhileLaunching = false;
}

void LaunchTracker::poll(SuiteApplication application)
{
    Tracked &app = tracked(application);
    if (app.state == State::Idle)
        return;
    const bool over = !m_applications->isRunning(application) || app.since.hasExpired(m_reportBoundMs);
    if (app.state == State::Ready) {
        // It ran and went idle; if it ends or never reports, stop waiting.
        if (over) {
            enter(application, State::Idle);
            forget();
        }
        return;
    }
    // A start that ended, or that says nothing for too long, has failed.
    if (over) {
        fail(application);
        return;
    }
    if (!app.question) {
        app.question = m_applications->askIdle(application);
        if (!app.question)
            return;
    }
    const std::optional<bool> idle = app.question->answer();
    if (!idle)
        return; // asked again on the next tick
    app.question.reset();
    if (*idle) {
        enter(application, State::Ready);
        Q_EMIT signalReady(application);
    }
}
