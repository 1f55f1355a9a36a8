#include "capstool.h"
#include "desktopsession.h"
#include "suitejournal.h"
#include "testroot.h"
#include "xvfbserver.h"

#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

// The launcher on an X server, clicked for real: the click goes through the
// server (XTEST, by xdotool), as a user's does.
class tst_X11Session : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runningEditorComesForwardWithTheClickTime();
};

// An Editor that runs already is asked to the front with a startup id that
// carries the time of the click on EDIT, so that a window manager lets it
// take the focus from the launcher.
void tst_X11Session::runningEditorComesForwardWithTheClickTime()
{
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    if (xdotool.isEmpty())
        QSKIP("xdotool is not installed");
    Xvfb xServer;
    if (!xServer.why().isEmpty())
        QSKIP(qPrintable(xServer.why()));
    TestRoot root;
    QVERIFY(RegisterApplication("zaveditor-9.0", SUITE_APP));
    QVERIFY(RegisterApplication("zavorganizer-9.0", SUITE_APP));
    QProcessEnvironment env = DesktopLauncherEnvironment(root);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", xServer.display());
    const auto journal = [&root] { return ReadSuiteJournal(root.filePath("journal.jsonl")); };
    const auto endStandIns = qScopeGuard([&] { KillStartedStandIns(journal()); });

    // A first launcher starts the Editor and ends.
    QVERIFY(RunLauncherPlaying(LAUNCHER, env, "wait 500; click 368 248"));
    QVERIFY2(!journal().isEmpty(), ReadDebugLog(root).right(3000).constData());

    // A second one finds it running, and the user clicks EDIT there.
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.setProcessEnvironment(env);
    second.start(LAUNCHER);
    const auto stop = qScopeGuard([&second] {
        second.kill();
        second.waitForFinished();
    });
    QVERIFY(
        QTest::qWaitFor([&] { return ReadDebugLog(root).count("WelcomeWidget: complete frame painted") >= 2; }, 30000));
    QProcess find;
    find.setProcessEnvironment(env);
    find.start(xdotool, {"search", "--onlyvisible", "--pid", QString::number(second.processId())});
    QVERIFY(find.waitForFinished(10000));
    const QString window = QString::fromLatin1(find.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).value(0);
    QVERIFY2(!window.isEmpty(), "the launcher's window is not on the X server");
    QProcess click;
    click.setProcessEnvironment(env);
    click.start(xdotool, {"mousemove", "--window", window, "368", "248", "click", "1"});
    QVERIFY(click.waitForFinished(10000));
    QCOMPARE(click.exitCode(), 0);

    QJsonObject raised;
    QVERIFY2(
        QTest::qWaitFor([&] { return !(raised = LastJournalEntry(journal(), "broughtToFront")).isEmpty(); }, 20000),
        ReadDebugLog(root).right(3000).constData());
    static const QRegularExpression startupId("^dravia-\\d+-\\d+_TIME(\\d+)$");
    const QRegularExpressionMatch match = startupId.match(raised.value("activationToken").toString());
    QVERIFY2(match.hasMatch(), qPrintable(raised.value("activationToken").toString()));
    QVERIFY(match.captured(1).toUInt() > 0);
    // Its window came forward, and the Welcome Screen went.
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_X11Session)
#include "tst_x11session.moc"
