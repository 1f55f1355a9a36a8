#include "capstool.h"
#include "desktopsession.h"
#include "handovertokenprobe.h"
#include "suitejournal.h"
#include "testroot.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// sway on its headless back end: a compositor that issues activation tokens
// and honours them, with a seat that a virtual keyboard (wtype) types on.
// sway refuses to run as root, so a root test runs it as nobody; root's
// clients may still connect to its socket.
class Sway
{
public:
    Sway()
    {
        const QString program = QStandardPaths::findExecutable("sway");
        if (program.isEmpty() || QStandardPaths::findExecutable("swaymsg").isEmpty()) {
            m_why = "sway is not installed";
            return;
        }
        if (QStandardPaths::findExecutable("wtype").isEmpty()) {
            m_why = "wtype is not installed";
            return;
        }
        QFile config(m_runtime.filePath("config"));
        if (!config.open(QIODevice::WriteOnly)
            || config.write("focus_on_window_activation focus\nxwayland disable\n") < 0) {
            m_why = "cannot write sway's configuration";
            return;
        }
        config.close();
        QStringList arguments{program, "-c", config.fileName()};
        if (::geteuid() == 0) {
            const uid_t nobody = 65534;
            if (::chown(qPrintable(m_runtime.path()), nobody, nobody) != 0
                || ::chown(qPrintable(config.fileName()), nobody, nobody) != 0) {
                m_why = "cannot hand sway's runtime folder to nobody";
                return;
            }
            // It dies with the test, even one that its runner kills.
            arguments = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--pdeathsig=KILL"} + arguments;
            arguments.prepend(QStandardPaths::findExecutable("setpriv"));
        } else {
            m_compositor.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        }
        QProcessEnvironment env;
        env.insert("PATH", qEnvironmentVariable("PATH"));
        env.insert("HOME", m_runtime.path());
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.insert("WLR_BACKENDS", "headless");
        env.insert("WLR_RENDERER", "pixman");
        env.insert("WLR_LIBINPUT_NO_DEVICES", "1");
        m_compositor.setProcessEnvironment(env);
        m_compositor.setProcessChannelMode(QProcess::MergedChannels);
        m_compositor.start(arguments.takeFirst(), arguments);
        const QDeadlineTimer deadline(20000);
        while ((socket().isEmpty() || ipcSocket().isEmpty()) && !deadline.hasExpired()
               && m_compositor.state() != QProcess::NotRunning)
            QTest::qWait(50);
        if (socket().isEmpty() || ipcSocket().isEmpty())
            m_why = "sway did not start: " + QString::fromUtf8(m_compositor.readAll().right(2000));
    }
    ~Sway()
    {
        resume();
        m_compositor.terminate();
        if (!m_compositor.waitForFinished(5000)) {
            m_compositor.kill();
            m_compositor.waitForFinished();
        }
    }
    QString why() const { return m_why; }

    // Stops the compositor, as one that hangs: true once it has stopped.
    bool stop()
    {
        const qint64 pid = m_compositor.processId();
        if (m_compositor.state() != QProcess::Running || pid <= 0 || ::kill(pid_t(pid), SIGSTOP) != 0)
            return false;
        return QTest::qWaitFor(
            [pid] {
                QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
                if (!stat.open(QIODevice::ReadOnly))
                    return false;
                const QByteArray line = stat.readAll();
                return line.mid(line.lastIndexOf(')') + 2, 1) == "T";
            },
            5000);
    }
    void resume()
    {
        if (const qint64 pid = m_compositor.processId(); pid > 0)
            ::kill(pid_t(pid), SIGCONT);
    }
    // `env` made the environment of a client of this compositor alone,
    // with a runtime folder of the client's own.
    QProcessEnvironment clientEnvironment(QProcessEnvironment env) const
    {
        env.insert("QT_QPA_PLATFORM", "wayland");
        env.insert("WAYLAND_DISPLAY", socket());
        env.insert("XDG_RUNTIME_DIR", m_clientRuntime.path());
        env.remove("DISPLAY");
        env.remove("XDG_ACTIVATION_TOKEN");
        return env;
    }
    // The compositor's socket, by its full path.
    QString socket() const { return firstEntry("wayland-[0-9]"); }

    // The process whose window has the keyboard focus, 0 when none has.
    qint64 focusedPid() const
    {
        const QJsonObject window = find(tree(), [](const QJsonObject &node) { return node.value("focused").toBool(); });
        return qint64(window.value("pid").toDouble());
    }
    // The window of a process as the compositor keeps it, empty when it has none.
    QJsonObject windowOf(qint64 pid) const
    {
        return find(tree(), [pid](const QJsonObject &node) { return qint64(node.value("pid").toDouble()) == pid; });
    }

    // Types one key on a virtual keyboard of the seat: the focused window
    // gets it as a user's key press, with a serial of the compositor's. A
    // client binds its keyboard only once the seat has one, so the key waits
    // a second after the keyboard appears, and the keyboard stays a little
    // after the key.
    bool typeKey(const QString &key) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("WAYLAND_DISPLAY", socket());
        QProcess wtype;
        wtype.setProcessEnvironment(env);
        wtype.start("wtype", {"-s", "1000", "-k", key, "-s", "300"});
        return wtype.waitForFinished(5000) && wtype.exitCode() == 0;
    }

private:
    QString ipcSocket() const { return firstEntry("sway-ipc.*.sock"); }
    QString firstEntry(const QString &pattern) const
    {
        const QStringList found = QDir(m_runtime.path()).entryList({pattern}, QDir::System);
        return found.isEmpty() ? QString() : m_runtime.filePath(found.first());
    }
    QJsonObject tree() const
    {
        QProcess tree;
        tree.start("swaymsg", {"-s", ipcSocket(), "-t", "get_tree", "-r"});
        if (!tree.waitForFinished(5000))
            return {};
        return QJsonDocument::fromJson(tree.readAllStandardOutput()).object();
    }
    static QJsonObject find(const QJsonObject &node, const std::function<bool(const QJsonObject &)> &wanted)
    {
        if (wanted(node))
            return node;
        for (const char *children : {"nodes", "floating_nodes"}) {
            for (const QJsonValue &child : node.value(children).toArray()) {
                if (const QJsonObject found = find(child.toObject(), wanted); !found.isEmpty())
                    return found;
            }
        }
        return {};
    }

    QTemporaryDir m_runtime;
    QTemporaryDir m_clientRuntime;
    QProcess m_compositor;
    QString m_why;
};

} // namespace

// The launcher as a Wayland client of a compositor that hands out focus
// only to those it gave a token: an application the user asks for on the
// Welcome Screen comes forward.
class tst_SwaySession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void welcomeWindowFloatsAtItsOwnSize();
    void runningEditorComesForwardWithTheCompositorsToken();
    void aCompositorThatStopsAnsweringGivesNoToken();
};

// A tiling compositor floats a window of fixed size: the Welcome window
// stays the movie's size instead of being stretched over the screen.
void tst_SwaySession::welcomeWindowFloatsAtItsOwnSize()
{
    Sway sway;
    if (!sway.why().isEmpty())
        QSKIP(qPrintable(sway.why()));
    TestRoot root;
    QProcessEnvironment env = sway.clientEnvironment(DesktopLauncherEnvironment(root));
    QProcess launcher;
    launcher.setProcessChannelMode(QProcess::ForwardedChannels);
    launcher.setProcessEnvironment(env);
    launcher.start(LAUNCHER, {"-noSubLaunch"});
    const auto stop = qScopeGuard([&launcher] {
        launcher.kill();
        launcher.waitForFinished();
    });
    QVERIFY(
        QTest::qWaitFor([&] { return ReadDebugLog(root).contains("WelcomeWidget: complete frame painted"); }, 30000));
    QJsonObject window;
    QVERIFY(QTest::qWaitFor([&] { return !(window = sway.windowOf(launcher.processId())).isEmpty(); }, 10000));
    QCOMPARE(window.value("type").toString(), QStringLiteral("floating_con"));
    const QJsonObject size = window.value("window_rect").toObject();
    QCOMPARE(size.value("width").toInt(), 800);
    QCOMPARE(size.value("height").toInt(), 480);
}

// The Editor runs, and the Organizer and then a launcher opened above it.
// Enter on the launcher's EDIT tile asks the Editor to the front with a
// token the compositor issued for that key press, and the compositor gives
// it the focus. Without the token the focus would go back to the Organizer
// when the Welcome Screen closes.
void tst_SwaySession::runningEditorComesForwardWithTheCompositorsToken()
{
    Sway sway;
    if (!sway.why().isEmpty())
        QSKIP(qPrintable(sway.why()));
    TestRoot root;
    QVERIFY(RegisterApplication("zaveditor-9.0", SUITE_APP));
    QVERIFY(RegisterApplication("zavorganizer-9.0", SUITE_APP));
    QProcessEnvironment env = sway.clientEnvironment(DesktopLauncherEnvironment(root));
    const auto journal = [&root] { return ReadSuiteJournal(root.filePath("journal.jsonl")); };
    const auto debugLog = [&root] { return ReadDebugLog(root); };
    const auto endStandIns = qScopeGuard([&] { KillStartedStandIns(journal()); });

    // A first launcher starts the Editor and ends.
    QVERIFY(RunLauncherPlaying(LAUNCHER, env, "wait 500; key Return"));
    qint64 editor = 0;
    QVERIFY2(QTest::qWaitFor([&] { return (editor = StartedPid(journal(), "zaveditor-9.0")) != 0; }, 20000),
             debugLog().right(3000).constData());
    QVERIFY(QTest::qWaitFor([&] { return sway.focusedPid() == editor; }, 20000));

    QProcess organizer;
    organizer.setProcessChannelMode(QProcess::ForwardedChannels);
    organizer.setProcessEnvironment(env);
    organizer.start(SUITE_APP, {"-specifier", "zavorganizer-9.0"});
    const auto stopOrganizer = qScopeGuard([&organizer] {
        organizer.kill();
        organizer.waitForFinished();
    });
    QVERIFY(QTest::qWaitFor([&] { return sway.focusedPid() == organizer.processId(); }, 20000));

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.setProcessEnvironment(env);
    second.start(LAUNCHER);
    const auto stopSecond = qScopeGuard([&second] {
        second.kill();
        second.waitForFinished();
    });
    QVERIFY(QTest::qWaitFor([&] { return debugLog().count("WelcomeWidget: complete frame painted") >= 2; }, 30000));
    QVERIFY(QTest::qWaitFor([&] { return sway.focusedPid() == second.processId(); }, 20000));
    // The keyboard starts on EDIT. A key typed before the launcher has
    // bound its keyboard is lost, so a busy machine may need another.
    QJsonObject raised;
    for (int attempt = 0; attempt < 3 && raised.isEmpty() && second.state() == QProcess::Running; ++attempt) {
        QVERIFY(sway.typeKey("Return"));
        QTest::qWaitFor([&] { return !(raised = LastJournalEntry(journal(), "broughtToFront")).isEmpty(); }, 8000);
    }
    QVERIFY2(!raised.isEmpty(), debugLog().right(3000).constData());
    QVERIFY2(!raised.value("activationToken").toString().isEmpty(), debugLog().right(3000).constData());
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(QTest::qWaitFor([&] { return sway.focusedPid() == editor; }, 10000));
    QTest::qWait(500);
    QCOMPARE(sway.focusedPid(), editor);
}

// A compositor that stops answering (here: stopped) leaves the launcher
// without a token after a short wait, instead of hanging on the user's
// click.
void tst_SwaySession::aCompositorThatStopsAnsweringGivesNoToken()
{
    Sway sway;
    if (!sway.why().isEmpty())
        QSKIP(qPrintable(sway.why()));
    QProcessEnvironment env = sway.clientEnvironment(QProcessEnvironment::systemEnvironment());

    // Answering, it issues one even without a window or an input.
    const HandOverTokenAnswer issued = ProbeHandOverToken(HANDOVER_TOKEN, env);
    QVERIFY2(issued.answered, issued.output.constData());
    QVERIFY2(!issued.token.isEmpty(), issued.output.constData());

    bool wasStopped = false;
    const HandOverTokenAnswer stopped = ProbeHandOverToken(
        HANDOVER_TOKEN, env, [&] { wasStopped = sway.stop(); }, 5000);
    sway.resume();
    QVERIFY(wasStopped);
    // It gave up well before the probe's five seconds.
    QVERIFY2(stopped.answered, stopped.output.constData());
    QVERIFY(stopped.token.isEmpty());
}

QTEST_GUILESS_MAIN(tst_SwaySession)
#include "tst_swaysession.moc"
