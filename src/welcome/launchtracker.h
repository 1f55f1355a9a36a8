#pragma once

#include "welcome/suiteapplications.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <array>
#include <memory>

// Follows the starts of the Editor and the Organizer that the user asked
// for, one small state machine per application:
//
//   Idle --request--> Requested --answers IDLE--> Ready --"launched_..."--> Idle
//                         |                                    ^
//                         +-- dies, or no report within bound --+ (failed)
//
// While Requested the movie shows the application launching; Ready means
// the application runs and waits, so the movie stops showing it, though its
// report is still awaited. A start that fails ends the launching state and
// is reported, so that the tile is usable again. Every check runs on a
// timer and never waits for the application: the GUI stays responsive.
// It also keeps what decides the window once an application reports.
class LaunchTracker : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Requested, Ready };
    enum class WindowDecision { Close, Keep, BringToFront };

    static constexpr int pollIntervalMs = 1500;
    // How long a start may go without a report or an IDLE answer.
    static constexpr int reportBoundMs = 30000;

    LaunchTracker(SuiteApplications *applications, QObject *parent = nullptr);
    ~LaunchTracker() override;

    void setReportBound(int ms) { m_reportBoundMs = ms; }

    State state(SuiteApplication application) const;
    // True while either application has been asked for and not reported.
    bool anyLaunching() const;

    // The user (or the quick launch) asked for the application; its script
    // is on its way.
    void request(SuiteApplication application);
    // The request itself failed: nothing started.
    void requestFailed(SuiteApplication application);
    // The stored quick-launch choice started an application.
    void noteQuickLaunch(bool requested);
    // The user clicked the screen; it counts while something launches.
    void noteClick();
    // The application reported "launched_...": what becomes of the window.
    WindowDecision launched(SuiteApplication application);
    // One check of a starting application: alive, answering, in time.
    void poll(SuiteApplication application);

Q_SIGNALS:
    // The movie should show the application launching, or stop showing it.
    void signalLaunching(SuiteApplication application, bool launching);
    // The application runs and is idle: the screen may come forward.
    void signalReady(SuiteApplication application);
    // The start failed: the application died or never reported.
    void signalFailed(SuiteApplication application);

private:
    struct Tracked
    {
        State state = State::Idle;
        QTimer poll;
        QElapsedTimer since;
        std::unique_ptr<SuiteApplications::IdleQuestion> question;
    };

    Tracked &tracked(SuiteApplication application);
    const Tracked &tracked(SuiteApplication application) const;
    void enter(SuiteApplication application, State state);
    void fail(SuiteApplication application);
    // Clears the window-decision flags once nothing launches any more.
    void forget();

    SuiteApplications *m_applications;
    // The Editor's and the Organizer's, by SuiteApplication.
    std::array<Tracked, 2> m_tracked;
    int m_reportBoundMs = reportBoundMs;
    bool m_launchRequested = false;
    bool m_quickLaunchStarted = false;
    bool m_clickedWhileLaunching = false;
};
