#include "capstool.h"
#include "desktopsession.h"
#include "suitejournal.h"
#include "testroot.h"
#include "xvfbserver.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

namespace {

// A D-Bus session bus of the test's own: the accessibility bus and its
// registry start on it when asked, as in a desktop session.
class SessionBus
{
public:
    SessionBus()
    {
        const QString program = QStandardPaths::findExecutable("dbus-daemon");
        if (program.isEmpty()) {
            m_why = "dbus-daemon is not installed";
            return;
        }
        m_daemon.start(program, {"--session", "--nofork", "--print-address=1"});
        if (!m_daemon.waitForReadyRead(10000)) {
            m_why = "dbus-daemon did not start";
            return;
        }
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    }
    ~SessionBus()
    {
        // The buses it started end with it; the accessibility bus launcher
        // notices and ends too.
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished();
        }
    }
    QString address() const { return m_address; }
    QString why() const { return m_why; }

private:
    QProcess m_daemon;
    QString m_address;
    QString m_why;
};

} // namespace

// The launcher as a screen reader on a Linux desktop meets it: over the
// AT-SPI bus, from another process.
class tst_AtSpi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screenReaderFindsAndPressesEdit();
};

void tst_AtSpi::screenReaderFindsAndPressesEdit()
{
    if (!QFile::exists("/usr/bin/python3") || QProcess::execute("/usr/bin/python3", {"-c", "import pyatspi"}) != 0)
        QSKIP("python3-pyatspi is not installed");
    if (!QFile::exists("/usr/libexec/at-spi-bus-launcher"))
        QSKIP("at-spi2-core is not installed");
    Xvfb xServer;
    if (!xServer.why().isEmpty())
        QSKIP(qPrintable(xServer.why()));
    SessionBus bus;
    if (!bus.why().isEmpty())
        QSKIP(qPrintable(bus.why()));

    TestRoot root;
    QProcessEnvironment env = DesktopLauncherEnvironment(root);
    QVERIFY(RegisterApplication("zaveditor-9.0", SUITE_APP));
    QVERIFY(RegisterApplication("zavorganizer-9.0", SUITE_APP));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", xServer.display());
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    // No screen reader says it runs; the bridge is asked to be on all the same.
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QProcess launcher;
    launcher.setProcessEnvironment(env);
    launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launcher.start(LAUNCHER);
    QVERIFY(launcher.waitForStarted());
    const auto stop = qScopeGuard([&] {
        launcher.kill();
        launcher.waitForFinished();
        KillStartedStandIns(ReadSuiteJournal(root.filePath("journal.jsonl")));
    });

    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start("/usr/bin/python3", {ATSPI_PROBE, QString::number(launcher.processId())});
    QVERIFY(probe.waitForFinished(90000));
    const QJsonObject report = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    QVERIFY2(report.value("found").toBool(), QJsonDocument(report).toJson().constData());

    const QJsonObject edit = report.value("edit").toObject();
    QCOMPARE(edit.value("role").toString(), QString("push button"));
    QCOMPARE(edit.value("description").toString(), QString("Ombrex Dravia Editor"));
    const QStringList states = edit.value("states").toVariant().toStringList();
    for (const char *state : {"enabled", "focusable", "showing", "visible"})
        QVERIFY2(states.contains(state), qPrintable(states.join(' ')));
    // The tile's place on the screen: as big as it is drawn, on the screen.
    const QJsonArray extents = edit.value("extents").toArray();
    QCOMPARE(extents.at(2).toInt(), 220);
    QCOMPARE(extents.at(3).toInt(), 192);
    QVERIFY(extents.at(0).toInt() >= 0 && extents.at(1).toInt() >= 0);
    QVERIFY(edit.value("actions").toVariant().toStringList().contains("Press"));
    // In the movie's pane, in the player widget, up to the application
    // through the Welcome window.
    const QStringList path = edit.value("path").toVariant().toStringList();
    QVERIFY2(path.size() >= 4, qPrintable(path.join(" < ")));
    QCOMPARE(path.first(), QString("panel"));
    QCOMPARE(path.at(1), QString("filler"));
    QCOMPARE(path.last(), QString("application"));

    // The press started the Editor, and the status was heard on the tile.
    QVERIFY(report.value("pressed").toBool());
    QVERIFY(QTest::qWaitFor(
        [&] { return StartedPid(ReadSuiteJournal(root.filePath("journal.jsonl")), "zaveditor-9.0") != 0; }, 20000));
    const QStringList heard = report.value("heard").toVariant().toStringList();
    QVERIFY2(!heard.filter("Launching").isEmpty(), qPrintable(heard.join(" | ")));
}

QTEST_GUILESS_MAIN(tst_AtSpi)
#include "tst_atspi.moc"
