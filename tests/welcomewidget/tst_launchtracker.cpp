// The start of a suite application as the Welcome Screen follows it.
#include "fakesuiteapplications.h"
#include "testroot.h"
#include "welcome/launchtracker.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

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
    FakeSuiteApplications applications;
    applications.running.values.fill(true);
    LaunchTracker tracker(&applications);
    QSignalSpy launching(&tracker, &LaunchTracker::signalLaunching);
    QSignalSpy ready(&tracker, &LaunchTracker::signalReady);

    tracker.request(SuiteApplication::Editor);
    QCOMPARE(tracker.state(SuiteApplication::Editor), LaunchTracker::State::Requested);
    tracker.poll(SuiteApplication::Editor); // busy starting
    QCOMPARE(tracker.state(SuiteApplication::Editor), LaunchTracker::State::Requested);
    applications.idle[SuiteApplication::Editor] = true;
    tracker.poll(SuiteApplication::Editor);
    QCOMPARE(tracker.state(SuiteApplication::Editor), LaunchTracker::State::Ready);
    QCOMPARE(ready.size(), 1);
    QVERIFY(tracker.anyLaunching()); // its report is still awaited

    QCOMPARE(tracker.launched(SuiteApplication::Editor), LaunchTracker::WindowDecision::Close);
    QCOMPARE(tracker.state(SuiteApplication::Editor), LaunchTracker::State::Idle);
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
    FakeSuiteApplications applications;
    applications.running.values.fill(true);
    LaunchTracker tracker(&applications);
    QSignalSpy launching(&tracker, &LaunchTracker::signalLaunching);
    QSignalSpy failed(&tracker, &LaunchTracker::signalFailed);

    tracker.request(SuiteApplication::Organizer);
    if (dies)
        applications.running[SuiteApplication::Organizer] = false;
    else
        tracker.setReportBound(1);
    QTest::qWait(5);
    tracker.poll(SuiteApplication::Organizer);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.at(0).at(0).value<SuiteApplication>(), SuiteApplication::Organizer);
    // What waited for it is dropped, not handed to some later start.
    QCOMPARE(applications.discarded, QList<SuiteApplication>{SuiteApplication::Organizer});
    QCOMPARE(tracker.state(SuiteApplication::Organizer), LaunchTracker::State::Idle);
    QCOMPARE(launching.size(), 2);
    QCOMPARE(launching.last().at(1).toBool(), false);
    QVERIFY(!tracker.anyLaunching());

    tracker.setReportBound(LaunchTracker::reportBoundMs);
    applications.running[SuiteApplication::Organizer] = true;
    tracker.request(SuiteApplication::Organizer);
    QCOMPARE(tracker.state(SuiteApplication::Organizer), LaunchTracker::State::Requested);
}

// An application that does not answer costs the caller nothing: the
// question stays open across polls, and is asked only once.
void tst_LaunchTracker::pollNeverWaitsForTheAnswer()
{
    FakeSuiteApplications applications;
    applications.running.values.fill(true);
    applications.unanswered = true;
    LaunchTracker tracker(&applications);
    tracker.request(SuiteApplication::Editor);
    for (int i = 0; i < 3; ++i)
        tracker.poll(SuiteApplication::Editor);
    QCOMPARE(applications.asked, 1);
    QCOMPARE(tracker.state(SuiteApplication::Editor), LaunchTracker::State::Requested);
    applications.unanswered = false;
    applications.idle[SuiteApplication::Editor] = true;
    tracker.poll(SuiteApplication::Editor);
    QCOMPARE(tracker.state(SuiteApplication::Editor), LaunchTracker::State::Ready);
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
    QVERIFY(applications.isRunning(SuiteApplication::Editor));
    LaunchTracker tracker(&applications);
    tracker.request(SuiteApplication::Editor);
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
    QCOMPARE(tracker.state(SuiteApplication::Editor), LaunchTracker::State::Requested);
    // Waiting for the answer would stall it for the ping's two seconds; the
    // bound leaves room for a loaded machine, the figure itself is shown.
    qInfo("longest gap between event-loop turns while the Editor starts: %lld ms", longestGap);
    QVERIFY2(longestGap < 1000, qPrintable(QString::number(longestGap)));
}

// Idle, then gone without a word: nothing stays launching, and the flags of
// that start do not decide the next window.
void tst_LaunchTracker::readyApplicationThatEndsIsForgotten()
{
    FakeSuiteApplications applications;
    applications.running.values.fill(true);
    applications.idle[SuiteApplication::Editor] = true;
    LaunchTracker tracker(&applications);
    tracker.request(SuiteApplication::Editor);
    tracker.noteClick();
    tracker.poll(SuiteApplication::Editor);
    QCOMPARE(tracker.state(SuiteApplication::Editor), LaunchTracker::State::Ready);
    applications.running[SuiteApplication::Editor] = false;
    tracker.poll(SuiteApplication::Editor);
    QCOMPARE(tracker.state(SuiteApplication::Editor), LaunchTracker::State::Idle);
    QVERIFY(!tracker.anyLaunching());

    applications.running[SuiteApplication::Editor] = true;
    tracker.request(SuiteApplication::Editor);
    QCOMPARE(tracker.launched(SuiteApplication::Editor), LaunchTracker::WindowDecision::Close);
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
    FakeSuiteApplications applications;
    applications.running.values.fill(true);
    LaunchTracker tracker(&applications);
    if (quickLaunch)
        tracker.noteQuickLaunch(quickLaunch == 2);
    tracker.request(SuiteApplication::Editor);
    if (otherStillLaunching)
        tracker.request(SuiteApplication::Organizer);
    if (click)
        tracker.noteClick();
    QCOMPARE(int(tracker.launched(SuiteApplication::Editor)), decision);
}

QTEST_GUILESS_MAIN(tst_LaunchTracker)
#include "tst_launchtracker.moc"
