#include "handovertokenprobe.h"
#include "platform/windowtable.h"
#include "testroot.h"
#include "xvfbserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// weston on the X server, with a runtime folder and socket of its own: its
// X11 back end has a seat, which Qt 6.4's Wayland client needs for text
// fields (weston's headless back end has none).
class Weston
{
public:
    explicit Weston(const QString &display)
    {
        const QString program = QStandardPaths::findExecutable("weston");
        if (program.isEmpty()) {
            m_why = "weston is not installed";
            return;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.remove("WAYLAND_DISPLAY");
        m_compositor.setProcessEnvironment(env);
        m_compositor.setProcessChannelMode(QProcess::MergedChannels);
        m_compositor.start(program,
                           {"--backend=x11-backend.so", "--socket=" + socket(), "--width=1200", "--height=900",
                            "--idle-time=0", "--no-config"});
        const QDeadlineTimer deadline(20000);
        while (!QFile::exists(m_runtime.filePath(socket())) && !deadline.hasExpired()
               && m_compositor.state() != QProcess::NotRunning)
            QTest::qWait(50);
        if (!QFile::exists(m_runtime.filePath(socket())))
            m_why = "weston did not start: " + QString::fromUtf8(m_compositor.readAll().right(2000));
    }
    ~Weston()
    {
        m_compositor.terminate();
        if (!m_compositor.waitForFinished(5000)) {
            m_compositor.kill();
            m_compositor.waitForFinished();
        }
    }
    static QString socket() { return QStringLiteral("dravia-test"); }
    QString runtimeFolder() const { return m_runtime.path(); }
    QString why() const { return m_why; }

private:
    QTemporaryDir m_runtime;
    QProcess m_compositor;
    QString m_why;
};

Xvfb *xServer = nullptr;

} // namespace

// The launcher as a native Wayland client: it shows its Welcome Screen on
// the compositor and publishes its window for other launchers.
class tst_WaylandSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheWelcomeScreen();
    void noTokenFromACompositorWithoutActivation();
};

void tst_WaylandSession::showsTheWelcomeScreen()
{
    if (!xServer->why().isEmpty())
        QSKIP(qPrintable(xServer->why()));
    Weston weston(xServer->display());
    if (!weston.why().isEmpty())
        QSKIP(qPrintable(weston.why()));
    TestRoot root;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "wayland");
    env.insert("XDG_RUNTIME_DIR", weston.runtimeFolder());
    env.insert("WAYLAND_DISPLAY", Weston::socket());
    // No way back to X: the launcher must stand on Wayland alone.
    env.remove("DISPLAY");
    env.insert("DRAVIA_ROOT", root.path());
    env.insert("DRAVIA_SERVICE_CONTROL", "true");
    env.insert("DRAVIA_AUTO_DISMISS_DIALOGS", "1");
    env.insert("LANGUAGE", "en_US");
    env.insert("LC_ALL", "C.UTF-8");
    QProcess launcher;
    launcher.setProcessEnvironment(env);
    launcher.setReadChannel(QProcess::StandardError);
    launcher.start(LAUNCHER, {"-noSubLaunch"});
    const auto stop = qScopeGuard([&launcher] {
        launcher.kill();
        launcher.waitForFinished();
    });
    QByteArray output;
    const QDeadlineTimer deadline(30000);
    while (!output.contains("WelcomeWidget: complete frame painted") && launcher.waitForReadyRead(1000)
           && !deadline.hasExpired())
        output += launcher.readAllStandardError();
    QVERIFY2(output.contains("WelcomeWidget: complete frame painted"), output.right(3000).constData());
    QCOMPARE(launcher.state(), QProcess::Running);

    bool published = false;
    for (const Platform::WindowEntry &window : Platform::WindowTable::windows())
        published |= window.owner.pid == launcher.processId() && window.title == "Welcome - Velmor Ombrex Dravia 9";
    QVERIFY(published);

    // What the compositor shows: its output window on the X server. The
    // movie's dark background covers most of the Welcome Screen (counted on
    // every other pixel of every other row).
    const QColor background("#121418");
    QImage shot;
    int backgroundPixels = 0;
    QTest::qWaitFor(
        [&] {
            shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
            backgroundPixels = 0;
            for (int y = 0; y < shot.height(); y += 2) {
                const QRgb *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
                for (int x = 0; x < shot.width(); x += 2)
                    backgroundPixels += qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x])) == background.rgb();
            }
            return backgroundPixels > 20000;
        },
        10000);
    QVERIFY(QDir().mkpath(SCREENSHOTS_DIR));
    QVERIFY(shot.save(QStringLiteral(SCREENSHOTS_DIR "/welcome-wayland.png")));
    QVERIFY2(backgroundPixels > 20000, qPrintable(QString::number(backgroundPixels)));
}

// weston issues no activation tokens: asking for one gives none, at once,
// and touches nothing Qt's connection needs.
void tst_WaylandSession::noTokenFromACompositorWithoutActivation()
{
    if (!xServer->why().isEmpty())
        QSKIP(qPrintable(xServer->why()));
    Weston weston(xServer->display());
    if (!weston.why().isEmpty())
        QSKIP(qPrintable(weston.why()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "wayland");
    env.insert("XDG_RUNTIME_DIR", weston.runtimeFolder());
    env.insert("WAYLAND_DISPLAY", Weston::socket());
    env.remove("DISPLAY");
    const HandOverTokenAnswer answer = ProbeHandOverToken(HANDOVER_TOKEN, env);
    QVERIFY2(answer.answered, answer.output.constData());
    QVERIFY(answer.token.isEmpty());
}

int main(int argc, char **argv)
{
    // The test grabs the screen of its X server, so it is an X client.
    Xvfb server;
    xServer = &server;
    if (server.why().isEmpty()) {
        qputenv("DISPLAY", server.display().toUtf8());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QGuiApplication app(argc, argv);
    tst_WaylandSession test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_waylandsession.moc"
