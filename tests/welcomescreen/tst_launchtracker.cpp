// The start of a suite application as the Welcome Screen follows it.
#include "testroot.h"
#include "welcome/launchtracker.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using Application = SuiteApplications::Application;

namespace {

// Applications whose answers the test sets; an idle question answers on the
// first look, or never while unanswered is set.
class ScriptedApplications : public SuiteApplications
{
public:
    bool isRunning(Application application) override { return running[application]; }
    std::unique_ptr<IdleQuestion> askIdle(Application application) override
    {
        struct Question : IdleQuestion
        {
            ScriptedApplications *owner;
            Application application;
            std::optional<bool> answer() override
            {
                if (owner->unanswered)
                    return std::nullopt;
                return owner->idle[application];
            }
        };
        ++asked;
        auto question = std::make_unique<Question>();
        question->owner = this;
        question->application = application;
        return question;
    }
    void bringToFront(Application) override { }
    void send(Application, const QString &) override { }
    void flushOutgoing() override { }
    void discardQueued(Application application) override { discarded.append(application); }

    bool running[4] = {true, true, true, true};
    bool idle[4] = {false, false, false, false};
    bool unanswered = false;
    int asked = 0;
    QList<Application> discarded;
};

} // namespace

class tst_LaunchTracker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startRunsItsCourse();
    void startThatFails_data();
    void startThatFails();
    void pollNeverWaitsForTheAnswer();
    void readyApplicationThatEndsIsForgotten();
    void silentApplicationNeverStallsTheEventLoop();
    void windowDecision_data();
    void windowDecision();
};

void tst_LaunchTracker::startRunsItsCourse()
{
    ScriptedApplications applications;
    LaunchTracker tracker(&applications);
    QSignalSpy launching(&tracker, &LaunchTracker::signalLaunching);
    QSignalSpy ready(&tracker, &LaunchTracker::signalReady);

    tracker.request(SuiteApplications::Editor);
    QCOMPARE(tracker.state(SuiteApplications::Editor), LaunchTracker::State::Requested);
    tracker.poll(SuiteApplications::Editor); // busy starting
    QCOMPARE(tracker.state(SuiteApplications::Editor), LaunchTracker::State::Requested);
    applications.idle[SuiteApplications::Editor] = true;
    tracker.poll(SuiteApplications::Editor);
    QCOMPARE(tracker.state(SuiteApplications::Editor), LaunchTracker::State::Ready);
    QCOMPARE(ready.size(), 1);
    QVERIFY(tracker.anyLaunching()); // its report is still awaited

    QCOMPARE(tracker.launched(SuiteApplications::Editor), LaunchTracker::WindowDecision::Close);
    QCOMPARE(tracker.state(SuiteApplications::Editor), LaunchTracker::State::Idle);
    // Shown launching once; ended when it went idle, and told again by its report.
    QCOMPARE(launching.size(), 3);
    QCOMPARE(launching.at(0).at(1).toBool(), true);
    QCOMPARE(launching.at(1).at(1).toBool(), false);
    QCOMPARE(launching.at(2).at(1).toBool(), false);
}

void tst_LaunchTracker::startThatFails_data()
{
    QTest::addColumn<bool>("dies");
    QTest::newRow("dies before it reports") << true;
    QTest::newRow("reports nothing within the bound") << false;
}

// The tile must not stay stuck: the launching state ends, the failure is
// reported, and the next request starts afresh.
void tst_LaunchTracker::startThatFails()
{
    QFETCH(bool, dies);
    ScriptedApplications applications;
    LaunchTracker tracker(&applications);
    QSignalSpy launching(&tracker, &LaunchTracker::signalLaunching);
    QSignalSpy failed(&tracker, &LaunchTracker::signalFailed);

    tracker.request(SuiteApplications::Organizer);
    if (dies)
        applications.running[SuiteApplications::Organizer] = false;
    else
        tracker.setReportBound(1);
    QTest::qWait(5);
    tracker.poll(SuiteApplications::Organizer);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.at(0).at(0).value<Application>(), SuiteApplications::Organizer);
    // What waited for it is dropped, not handed to some later start.
    QCOMPARE(applications.discarded, QList<Application>{SuiteApplications::Organizer});
    QCOMPARE(tracker.state(SuiteApplications::Organizer), LaunchTracker::State::Idle);
    QCOMPARE(launching.size(), 2);
    QCOMPARE(launching.last().at(1).toBool(), false);
    QVERIFY(!tracker.anyLaunching());

    tracker.setReportBound(LaunchTracker::reportBoundMs);
    applications.running[SuiteApplications::Organizer] = true;
    tracker.request(SuiteApplications::Organizer);
    QCOMPARE(tracker.state(SuiteApplications::Organizer), LaunchTracker::State::Requested);
}

// An application that does not answer costs the caller nothing: the
// question stays open across polls, and is asked only once.
void tst_LaunchTracker::pollNeverWaitsForTheAnswer()
{
    ScriptedApplications applications;
    applications.unanswered = true;
    LaunchTracker tracker(&applications);
    tracker.request(SuiteApplications::Editor);
    for (int i = 0; i < 3; ++i)
        tracker.poll(SuiteApplications::Editor);
    QCOMPARE(applications.asked, 1);
    QCOMPARE(tracker.state(SuiteApplications::Editor), LaunchTracker::State::Requested);
    applications.unanswered = false;
    applications.idle[SuiteApplications::Editor] = true;
    tracker.poll(SuiteApplications::Editor);
    QCOMPARE(tracker.state(SuiteApplications::Editor), LaunchTracker::State::Ready);
}

// With the launcher's own messaging: an Editor that runs but never answers
// its control requests (a peer that owns its mailslots and reads without
// answering) must not hold up the thread that polls it.
void tst_LaunchTracker::silentApplicationNeverStallsTheEventLoop()
{
    TestRoot root;
    QList<std::shared_ptr<QProcess>> peers;
    for (const QString &name : {QStringLiteral("zaveditor-9.0"), QStringLiteral("zaveditor-9.0#thread")}) {
        auto peer = std::make_shared<QProcess>();
        peer->start(MAILSLOT_PEER, {name, QStringLiteral("60")});
        QVERIFY(peer->waitForReadyRead(10000));
        QCOMPARE(peer->readLine().trimmed(), "OWN " + name.toUtf8());
        peers.append(peer);
    }
    const auto end = qScopeGuard([&peers] {
        for (const auto &peer : std::as_const(peers)) {
            peer->kill();
            peer->waitForFinished();
        }
    });

    MessagingSuiteApplications applications;
    QVERIFY(applications.isRunning(SuiteApplications::Editor));
    LaunchTracker tracker(&applications);
    tracker.request(SuiteApplications::Editor);
    // The tracker polls on its own timer; a fast timer measures how long
    // the event loop goes between turns meanwhile.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longestGap = 0;
    QTimer beat;
    beat.setInterval(10);
    connect(&beat, &QTimer::timeout, this, [&] {
        longestGap = qMax(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
    });
    beat.start();
    QTest::qWait(4 * LaunchTracker::pollIntervalMs);
    QCOMPARE(tracker.state(SuiteApplications::Editor), LaunchTracker::State::Requested);
    // Waiting for the answer would stall it for the ping's two seconds; the
    // bound leaves room for a loaded machine, the figure itself is shown.
    qInfo("longest gap between event-loop turns while the Editor starts: %lld ms", longestGap);
    QVERIFY2(longestGap < 1000, qPrintable(QString::number(longestGap)));
}

// Idle, then gone without a word: nothing stays launching, and the flags of
// that start do not decide the next window.
void tst_LaunchTracker::readyApplicationThatEndsIsForgotten()
{
    ScriptedApplications applications;
    applications.idle[SuiteApplications::Editor] = true;
    LaunchTracker tracker(&applications);
    tracker.request(SuiteApplications::Editor);
    tracker.noteClick();
    tracker.poll(SuiteApplications::Editor);
    QCOMPARE(tracker.state(SuiteApplications::Editor), LaunchTracker::State::Ready);
    applications.running[SuiteApplications::Editor] = false;
    tracker.poll(SuiteApplications::Editor);
    QCOMPARE(tracker.state(SuiteApplications::Editor), LaunchTracker::State::Idle);
    QVERIFY(!tracker.anyLaunching());

    applications.running[SuiteApplications::Editor] = true;
    tracker.request(SuiteApplications::Editor);
    QCOMPARE(tracker.launched(SuiteApplications::Editor), LaunchTracker::WindowDecision::Close);
}

void tst_LaunchTracker::windowDecision_data()
{
    QTest::addColumn<bool>("click");
    QTest::addColumn<int>("quickLaunch"); // 0 none, 1 the Organizer's, 2 the Editor's
    QTest::addColumn<bool>("otherStillLaunching");
    QTest::addColumn<int>("decision");
    using D = LaunchTracker::WindowDecision;
    QTest::newRow("plain request") << false << 0 << false << int(D::Close);
    QTest::newRow("clicked meanwhile") << true << 0 << false << int(D::Keep);
    QTest::newRow("quick launch") << false << 2 << false << int(D::BringToFront);
    QTest::newRow("quick launch, clicked") << true << 2 << false << int(D::BringToFront);
    QTest::newRow("the other one still starts") << false << 0 << true << int(D::BringToFront);
}

void tst_LaunchTracker::windowDecision()
{
    QFETCH(bool, click);
    QFETCH(int, quickLaunch);
    QFETCH(bool, otherStillLaunching);
    QFETCH(int, decision);
    ScriptedApplications applications;
    LaunchTracker tracker(&applications);
    if (quickLaunch)
        tracker.noteQuickLaunch(quickLaunch == 2);
    tracker.request(SuiteApplications::Editor);
    if (otherStillLaunching)
        tracker.request(SuiteApplications::Organizer);
    if (click)
        tracker.noteClick();
    QCOMPARE(int(tracker.launched(SuiteApplications::Editor)), decision);
}

QTEST_GUILESS_MAIN(tst_LaunchTracker)
#include "tst_launchtracker.moc"
