/*
 * Runs the launcher binary as real processes under a fresh TestRoot per test. init sets the
 * environment with qputenv so every child inherits it: a fake service-control script that logs its
 * calls, the offscreen platform, a debug log in the root and English locale settings. Results are
 * read from the window table (waitForWindow), from the debug log, where dialogs appear as
 * "dialog:" lines, from the service log, and from a JSON-lines journal that registered suite
 * applications write when DRAVIA_SUITE_JOURNAL is set. INSTANCE_HELPER plays a launcher on its way
 * out and CONFLUO speaks to the launcher's messaging. cleanup ends every launcher first and then
 * the processes listed in the journal.
 */
#include "capstool.h"
#include "platform/privateprofile.h"
#include "platform/windowtable.h"
#include "settings/productinfo.h"
#include "settings/ptsettings.h"
#include "settings/startupapp.h"
#include "suitejournal.h"
#include "testroot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <csignal>

#include <sys/stat.h>

// Start-up with real launcher processes in a private machine root.
class tst_Startup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsTheWelcomeScreen_data();
    void showsTheWelcomeScreen();
    void startsServiceOnFirstLaunchOnly_data();
    void startsServiceOnFirstLaunchOnly();
    void secondLauncherHandsOver();
    void secondLauncherHandsOverItsActivationToken_data();
    void secondLauncherHandsOverItsActivationToken();
    void directStartPassesTheActivationTokenOn();
    void secondLauncherHandsItsFilesOver_data();
    void secondLauncherHandsItsFilesOver();
    void launchersStartedTogetherLoseNoFile();
    void twentyAtOnceShowOneWindow();
    void launcherThatDiedLeavesTheWayFree();
    void waitsForAClosingLauncher();
    void givesUpOnAHungLauncher();
    void missingChromeFileEndsStartup();
    void failedDirectStartOpensTheWelcomeScreen();
    void countryDecisionAsksTheStore();
    void directStartSendsTheScript_data();
    void directStartSendsTheScript();
    void messagingIdentityIsTheLaunchersOwn_data();
    void messagingIdentityIsTheLaunchersOwn();
    void hostileMessagesCostNothingLasting();
    void unplayableMovieEndsTheLauncher_data();
    void unplayableMovieEndsTheLauncher();

private:
    // The default "-noSubLaunch" keeps the launcher on its Welcome Screen; passing {} lets it try
    // a direct start of the chosen application.
    QProcess *startLauncher(const QStringList &arguments = {"-noSubLaunch"}, const QString &folder = {});
    bool waitForWindow(QProcess *launcher);
    void stopAll();
    QStringList serviceCalls(int expected);
    QProcess *startClosingLauncher();
    void registerSuiteApp(const QString &specifier);
    QList<QJsonObject> journal() const;
    QByteArray debugLog() const;
    // The script bodies the suite's applications received, in order.
    QStringList receivedBodies() const;
    // Runs the confluo tool; its exit code, and its output in *output.
    static int confluo(const QStringList &arguments, QByteArray *output);
    // A copy of the launcher's installation in the machine root; its folder.
    QString copyInstallation();

    std::unique_ptr<TestRoot> m_root;
    QString m_serviceLog;
    // Every launcher or helper started by a test, owned here and ended by stopAll.
    QList<QProcess *> m_launchers;
};

void tst_Startup::init()
{
    // reset first so the previous root is destroyed before the new one is created.
    m_root.reset();
    m_root = std::make_unique<TestRoot>();
    m_serviceLog = m_root->filePath("service-control.log");
    const QString fake = m_root->filePath("service-control");
    QFile script(fake);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Each call records its process id, so that the order of starting shows.
    script.write("#!/bin/sh\necho \"$$ $*\" >> \"" + m_serviceLog.toUtf8() + "\"\n");
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Variables set here are inherited by every QProcess started later in the test, because
    // QProcess uses the system environment unless one is given.
    qputenv("DRAVIA_SERVICE_CONTROL", fake.toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DRAVIA_AUTO_DISMISS_DIALOGS", "1");
    qputenv("DRAVIA_DEBUG_LOG", m_root->filePath("debug.log").toUtf8());
    // English texts: no dictionary is loaded, every ZString shows its default.
    qputenv("LANGUAGE", "en_US");
    qputenv("LC_ALL", "C.UTF-8");
}

void tst_Startup::cleanup()
{
    // Launchers end before the journal is read, so none can start another process after it.
    stopAll();
    // The stand-ins the launcher started are detached; end them here.
    KillStartedStandIns(journal());
}

void tst_Startup::stopAll()
{
    for (QProcess *launcher : std::as_const(m_launchers)) {
        launcher->kill();
        launcher->waitForFinished();
        delete launcher;
    }
    m_launchers.clear();
}

QProcess *tst_Startup::startLauncher(const QStringList &arguments, const QString &folder)
{
    auto *launcher = new QProcess;
    // Registered before start, so stopAll ends it even if the test fails right after.
    m_launchers.append(launcher);
    // An empty folder keeps the test's working directory; relative file arguments resolve against
    // the folder that is given.
    launcher->setWorkingDirectory(folder);
    launcher->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launcher->start(LAUNCHER, arguments);
    return launcher;
}

bool tst_Startup::waitForWindow(QProcess *launcher)
{
    // Polls for up to 20 s. The first zavlauncher window owned by this pid decides each poll: it
    // is true only when that window has the Welcome title, and a window with any other title lets
    // polling go on.
    return QTest::qWaitFor(
        [&] {
            for (const Platform::WindowEntry &window : Platform::WindowTable::windows()) {
                if (window.owner.pid == launcher->processId() && window.className == "zavlauncher")
                    return window.title == "Welcome - Velmor Ombrex Dravia 9";
            }
            return false;
        },
        20000);
}

QStringList tst_Startup::serviceCalls(int expected)
{
    QFile log(m_serviceLog);
    QStringList lines;
    // Reopens and rereads the whole log on each call, because each script run appends from its own
    // process.
    const auto read = [&] {
        lines.clear();
        if (log.open(QIODevice::ReadOnly)) {
            lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
            log.close();
        }
        return lines.size() >= expected;
    };
    // The extra 300 ms follows both an expected count of zero and a count that was never reached;
    // the lines returned are whatever came, and the caller's comparison shows any gap.
    if (!QTest::qWaitFor(read, 10000) || expected == 0) {
        QTest::qWait(300); // nothing more should come; give a stray call time to show
        read();
    }
    // Sorting by the number, not as text, keeps "812 ..." before "1040 ...", which a text sort
    // would reverse.
    std::sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) {
        return a.section(' ', 0, 0).toLongLong() < b.section(' ', 0, 0).toLongLong();
    });
    for (QString &line : lines)
        line = line.section(' ', 1);
    return lines;
}

void tst_Startup::showsTheWelcomeScreen_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("startupApp");
    // Each row must end on the Welcome Screen: the switch matched in capitals, file arguments
    // ignored under the switch, startup application 7 out of range, and a missing file dropped
    // with startup application 2.
    QTest::newRow("no sub-launch in capitals, Editor preferred") << QStringList{"-NOSUBLAUNCH"} << 1;
    QTest::newRow("no sub-launch ignores files") << QStringList{"-noSubLaunch", LAUNCHER} << 0;
    QTest::newRow("startup application out of range") << QStringList{} << 7;
    QTest::newRow("missing file is dropped") << QStringList{"/no/such/file.jpg"} << 2;
}

void tst_Startup::showsTheWelcomeScreen()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, startupApp);
    // The start-up choice is written before the launcher starts, so it reads the value of this
    // row.
    QVERIFY(WriteStartupApp(uint32_t(startupApp)));
    QProcess *launcher = startLauncher(arguments);
    QVERIFY(waitForWindow(launcher));
    // Still running after its window, so it did not hand over or end.
    QCOMPARE(launcher->state(), QProcess::Running);
    // No direct start was tried, so none failed.
    QVERIFY(!debugLog().contains("dialog:"));
    // The compiled movies stay in the machine root.
    QVERIFY(!QDir(m_root->filePath("Temp/qmlcache")).entryList(QDir::Files).isEmpty());
}

void tst_Startup::startsServiceOnFirstLaunchOnly_data()
{
    QTest::addColumn<bool>("machineWritable");
    QTest::newRow("machine settings writable") << true;
    // An ordinary user marks the first launch in the user's overlay.
    QTest::newRow("machine settings read-only") << false;
}

void tst_Startup::startsServiceOnFirstLaunchOnly()
{
    QFETCH(bool, machineWritable);
    // Expected in this order: enable first, then start.
    const QStringList calls{"--no-ask-password enable VelmorActiveFileMonitor9.0.service",
                            "--no-ask-password start VelmorActiveFileMonitor9.0.service"};
    if (!machineWritable) {
        PtSettingsLM settings("SOFTWARE\\Velmor");
        settings.setValue("Installed", 1);
        // Writing a value first makes sure the hive file exists before its mode is changed to
        // 0444.
        settings.sync();
        QVERIFY(::chmod(QFile::encodeName(Platform::hiveFile(Platform::Hive::LocalMachine)).constData(), 0444) == 0);
    }

    QVERIFY(waitForWindow(startLauncher()));
    QCOMPARE(serviceCalls(2), calls);
    PtSettingsLM firstLaunch(ProductInfo::FirstLaunchPath());
    // In both rows the marker reads back as an empty string through PtSettingsLM; the next check
    // shows whether it was written into the machine hive file itself.
    QCOMPARE(firstLaunch.value("FirstLaunch"), QVariant(QString()));
    QFile machineHive(Platform::hiveFile(Platform::Hive::LocalMachine));
    QVERIFY(machineHive.open(QIODevice::ReadOnly));
    QCOMPARE(machineHive.readAll().contains("FirstLaunch"), machineWritable);
    // The first launcher ends, so the second run owns the instance instead of handing over.
    stopAll();

    // With the log gone, any line in it comes from the second run, which must make no service
    // call.
    QFile::remove(m_serviceLog);
    QVERIFY(waitForWindow(startLauncher()));
    QCOMPARE(serviceCalls(0), QStringList());
}

void tst_Startup::secondLauncherHandsOver()
{
    QProcess *first = startLauncher();
    QVERIFY(waitForWindow(first));
    QProcess *second = startLauncher();
    // The second launcher finds the first, hands over and ends with code 0, while the first keeps
    // running.
    QVERIFY(second->waitForFinished(20000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(first->state(), QProcess::Running);
}

void tst_Startup::secondLauncherHandsOverItsActivationToken_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<bool>("handed");
    QTest::newRow("Wayland") << QByteArray("XDG_ACTIVATION_TOKEN") << QByteArray("kwin-1234-5678") << true;
    QTest::newRow("X11") << QByteArray("DESKTOP_STARTUP_ID") << QByteArray("files-42-host_TIME977532") << true;
    // A value with a space is not taken as a token, so nothing is handed over.
    QTest::newRow("not a token") << QByteArray("XDG_ACTIVATION_TOKEN") << QByteArray("two words") << false;
}

// The desktop lets the launcher it started take the focus; the launcher
// that comes forward instead must get that permission along.
void tst_Startup::secondLauncherHandsOverItsActivationToken()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, token);
    QFETCH(bool, handed);
    QProcess *first = startLauncher();
    QVERIFY(waitForWindow(first));
    // Set only around startLauncher so that just the second launcher inherits it.
    qputenv(variable.constData(), token);
    QProcess *second = startLauncher();
    qunsetenv(variable.constData());
    QVERIFY(second->waitForFinished(30000));
    QCOMPARE(second->exitCode(), 0);
    // The log names the token's length; for "kwin-1234-5678" that gives "14 bytes".
    const QByteArray line = "activating a window with a token of " + QByteArray::number(token.size()) + " bytes";
    if (handed)
        QVERIFY2(QTest::qWaitFor([&] { return debugLog().contains(line); }, 10000), debugLog().right(2000).constData());
    else
        QTest::qWait(500); // time for the request to arrive
    QVERIFY(debugLog().contains("activating a window with a token") == handed);
}

// A launcher started from the desktop to open a photo shows no window of
// its own: the Editor it starts gets the permission to take the focus.
void tst_Startup::directStartPassesTheActivationTokenOn()
{
    qputenv("DRAVIA_SUITE_JOURNAL", m_root->filePath("journal.jsonl").toUtf8());
    qputenv("DESKTOP_STARTUP_ID", "files-42-host_TIME977532");
    // Unsets both variables even when a QVERIFY returns early.
    const auto forget = qScopeGuard([] {
        qunsetenv("DRAVIA_SUITE_JOURNAL");
        qunsetenv("DESKTOP_STARTUP_ID");
    });
    registerSuiteApp("zaveditor-9.0");
    QVERIFY(WriteStartupApp(1));
    // No switch, so startup application 1 is started directly and the launcher itself ends.
    QProcess *launcher = startLauncher({});
    // Cleared right after the start, so no later process inherits the token.
    qunsetenv("DESKTOP_STARTUP_ID");
    QVERIFY(launcher->waitForFinished(30000));
    QVERIFY(QTest::qWaitFor([&] { return !journal().isEmpty(); }, 20000));
    // The first journal entry is the started application's, and it carries the inherited token.
    QCOMPARE(journal().first().value("activationToken").toString(), QString("files-42-host_TIME977532"));
}

QStringList tst_Startup::receivedBodies() const
{
    QStringList bodies;
    for (const QJsonObject &entry : journal()) {
        // Only entries with a body count; start and window entries have none.
        if (entry.contains("body"))
            bodies.append(entry.value("body").toString());
    }
    return bodies;
}

void tst_Startup::secondLauncherHandsItsFilesOver_data()
{
    QTest::addColumn<int>("startupApp");
    QTest::addColumn<QString>("body");
    // %1 is filled at the comparison with the photo's absolute path.
    QTest::newRow("Welcome Screen preferred: the Editor") << 2 << "var a = new Array ('%1');new_file('full',a);";
    QTest::newRow("Organizer preferred") << 0 << "var a = new Array ('%1');import_files(a);";
}

// A photo opened from the file manager while the Welcome Screen is up goes
// where a direct start would have sent it, by its whole path.
void tst_Startup::secondLauncherHandsItsFilesOver()
{
    QFETCH(int, startupApp);
    QFETCH(QString, body);
    qputenv("DRAVIA_SUITE_JOURNAL", m_root->filePath("journal.jsonl").toUtf8());
    const auto forgetJournal = qScopeGuard([] { qunsetenv("DRAVIA_SUITE_JOURNAL"); });
    registerSuiteApp("zaveditor-9.0");
    registerSuiteApp("zavorganizer-9.0");
    QVERIFY(WriteStartupApp(uint32_t(startupApp)));
    QProcess *first = startLauncher();
    QVERIFY(waitForWindow(first));

    QFile photo(m_root->filePath("photo.jpg"));
    QVERIFY(photo.open(QIODevice::WriteOnly));
    // Run inside the root, so "photo.jpg" resolves to the file just created; "absent.jpg" does not
    // exist and is dropped, leaving one body.
    QProcess *second = startLauncher({"photo.jpg", "absent.jpg"}, m_root->path());
    QVERIFY(second->waitForFinished(30000));
    QCOMPARE(second->exitCode(), 0);
    QVERIFY(QTest::qWaitFor([&] { return !receivedBodies().isEmpty(); }, 20000));
    QCOMPARE(receivedBodies(), QStringList{QString(body).arg(m_root->filePath("photo.jpg"))});
    QCOMPARE(first->state(), QProcess::Running);
    QVERIFY(!debugLog().contains("dialog: Error Launching Application"));
}

// Launchers started at once, each with a photo, while the Editor is the
// start-up choice: one starts the Editor and the others hand it their
// photos, also while it is in the middle of its direct start or on its way
// out. Every photo reaches the Editor once.
void tst_Startup::launchersStartedTogetherLoseNoFile()
{
    qputenv("DRAVIA_SUITE_JOURNAL", m_root->filePath("journal.jsonl").toUtf8());
    const auto forgetJournal = qScopeGuard([] { qunsetenv("DRAVIA_SUITE_JOURNAL"); });
    registerSuiteApp("zaveditor-9.0");
    QVERIFY(WriteStartupApp(1));
    // Eight photos, each named "photo <i>.jpg", one launcher each.
    constexpr int count = 8;
    QStringList photos;
    for (int i = 0; i < count; ++i) {
        QFile photo(m_root->filePath(QString("photo %1.jpg").arg(i)));
        QVERIFY(photo.open(QIODevice::WriteOnly));
        photos.append(photo.fileName());
    }
    for (const QString &photo : photos)
        startLauncher({photo});
    for (QProcess *launcher : std::as_const(m_launchers)) {
        QVERIFY(launcher->waitForFinished(60000));
        QCOMPARE(launcher->exitCode(), 0);
    }
    // Counts the path with its quotes, as it appears as a literal in the script bodies.
    const auto timesReceived
        = [&](const QString &photo) { return receivedBodies().join('\n').count("'" + photo + "'"); };
    // Waits until every photo has arrived at least once, then requires exactly one arrival each,
    // so duplicates are caught once all have come in.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return std::all_of(photos.begin(), photos.end(),
                                        [&](const QString &photo) { return timesReceived(photo) > 0; });
                 },
                 20000),
             qPrintable(receivedBodies().join('\n')));
    for (const QString &photo : photos)
        QCOMPARE(timesReceived(photo), 1);
    QVERIFY(!debugLog().contains("dialog:"));
}

void tst_Startup::twentyAtOnceShowOneWindow()
{
    // Twenty launchers at once with the default switch.
    for (int i = 0; i < 20; ++i)
        startLauncher();
    QProcess *survivor = nullptr;
    for (QProcess *launcher : std::as_const(m_launchers)) {
        // All but one must end normally with code 0; the one still running after its 60 s wait is
        // the survivor, and a second survivor fails the test.
        if (launcher->waitForFinished(60000)) {
            QCOMPARE(launcher->exitStatus(), QProcess::NormalExit);
            QCOMPARE(launcher->exitCode(), 0);
        } else {
            QVERIFY2(!survivor, "two launchers kept running");
            survivor = launcher;
        }
    }
    QVERIFY(survivor);
    QVERIFY(waitForWindow(survivor));
    // The survivor's window is the only entry in the table.
    QCOMPARE(Platform::WindowTable::windows().size(), 1);
}

void tst_Startup::launcherThatDiedLeavesTheWayFree()
{
    QProcess *first = startLauncher();
    QVERIFY(waitForWindow(first));
    first->kill();
    first->waitForFinished();
    // Its mutex is abandoned, and counts as free.
    QVERIFY(waitForWindow(startLauncher()));
}

QByteArray tst_Startup::debugLog() const
{
    QFile file(m_root->filePath("debug.log"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A process that owns the instance mutex of the launcher and holds its
// closing mutex, as a launcher does between its window and its exit.
QProcess *tst_Startup::startClosingLauncher()
{
    auto *closing = new QProcess;
    m_launchers.append(closing);
    // The helper uses the launcher's own caption, so it holds the launcher's instance mutex and,
    // with "closing", marks it closing.
    closing->start(INSTANCE_HELPER, {"Welcome - Ombrex Dravia 9.0", "closing launcher", "closing"});
    // Reads chunks until one contains "ready"; it gives nullptr after 10 s of silence or when the
    // helper ends.
    while (closing->waitForReadyRead(10000)) {
        if (closing->readAll().contains("ready"))
            return closing;
    }
    return nullptr;
}

void tst_Startup::waitsForAClosingLauncher()
{
    QProcess *closing = startClosingLauncher();
    QVERIFY(closing);
    QProcess *launcher = startLauncher();
    // For 2.5 s the launcher must keep waiting, showing no window and not exiting.
    QTest::qWait(2500);
    QCOMPARE(launcher->state(), QProcess::Running);
    QVERIFY(Platform::WindowTable::windows().size() == 1); // only the closing one's
    QVERIFY(debugLog().contains("LumidexClosing: previous app instance closing - return true\n"));
    closing->kill();
    closing->waitForFinished();
    // Once the closing helper has died, the waiting launcher goes on to its window.
    QVERIFY(waitForWindow(launcher));
}

void tst_Startup::givesUpOnAHungLauncher()
{
    QVERIFY(startClosingLauncher());
    QProcess *launcher = startLauncher();
    // The helper stays alive, so the launcher gives up, reports it in a dialog and ends with code
    // 0.
    QVERIFY(launcher->waitForFinished(30000));
    QCOMPARE(launcher->exitCode(), 0);
    QVERIFY(debugLog().contains("dialog: Dravia Organizer: Ombrex Dravia is already running but is not responding. "
                                "To open a new instance, you must first close the existing Ombrex Dravia process, "
                                "or restart your system.\n"));
}

void tst_Startup::missingChromeFileEndsStartup()
{
    // An installation of its own: the launcher and its assets, one mask short.
    const QString folder = m_root->filePath("install");
    // Builds its own installation: the launcher copy, the top-level bitmaps, and the common and
    // widgets subfolders.
    QVERIFY(QDir().mkpath(folder + "/Assets/bitmaps/common"));
    QVERIFY(QFile::copy(LAUNCHER, folder + "/dravia-launcher"));
    // The copy must be executable by its owner to run at all.
    QFile::setPermissions(folder + "/dravia-launcher", QFile::ReadOwner | QFile::ExeOwner);
    const QString bitmaps = QFileInfo(LAUNCHER).absolutePath() + "/Assets/bitmaps";
    for (const QString &relative : QDir(bitmaps).entryList({"*"}, QDir::Files)) // none at top level
        QFile::copy(bitmaps + "/" + relative, folder + "/Assets/bitmaps/" + relative);
    for (const QString &sub : {QString("common"), QString("widgets")}) {
        QDir().mkpath(folder + "/Assets/bitmaps/" + sub);
        for (const QString &name : QDir(bitmaps + "/" + sub).entryList(QDir::Files))
            QVERIFY(QFile::copy(bitmaps + "/" + sub + "/" + name, folder + "/Assets/bitmaps/" + sub + "/" + name));
    }
    const QString mask = folder + "/Assets/bitmaps/common/E_WinFrameLR_Mask.bmp";
    // The removed mask is the only file missing from an otherwise full copy.
    QVERIFY(QFile::remove(mask));

    QProcess launcher;
    launcher.start(folder + "/dravia-launcher", {"-noSubLaunch"});
    QVERIFY(launcher.waitForFinished(20000));
    QCOMPARE(launcher.exitCode(), 0);
    // The log names the missing file by its full path.
    QVERIFY(debugLog().contains(("Mask file not found: " + mask + "\n").toUtf8()));
    QVERIFY(debugLog().contains("dialog: Dravia Organizer: Ombrex Dravia cannot start or continue because of missing "
                                "file(s). Please reinstall.\n"));
}

void tst_Startup::failedDirectStartOpensTheWelcomeScreen()
{
    // No editor is registered, so the direct start fails and the launcher falls back to the
    // Welcome Screen.
    QVERIFY(WriteStartupApp(StartupEditor));
    QProcess *launcher = startLauncher({});
    QVERIFY(waitForWindow(launcher));
    QVERIFY(debugLog().contains("dialog: Error Launching Application: Could not launch Velmor Ombrex Dravia 9.0 "
                                "(Editor). Launching the Welcome application.\n"));
}

void tst_Startup::countryDecisionAsksTheStore()
{
    QVERIFY(RegisterApplication("zaveditor-9.0", "/opt/editor"));

    QVERIFY(waitForWindow(startLauncher()));
    // Closed without a choice, the dialog keeps the entry it showed: with no
    // preselection for English, the first country by name.
    QVERIFY(debugLog().contains("dialog: Velmor Ombrex Dravia 9: countrySelection\n"));
    // The dialog's kept entry is stored under ZAVInformation/Country as "3".
    QCOMPARE(Platform::PrivateProfile::readString(ProductInfo::IniFilePath(), "ZAVInformation", "Country", ""),
             QString("3"));
    const QString markers = m_root->filePath("ProgramData/Velmor/Ombrex Dravia/9.0/");
    // The decision marker is written and the other marker is not.
    QVERIFY(QFile::exists(markers + "decision.txt"));
    QVERIFY(!QFile::exists(markers + "dms.txt"));
    stopAll();

    // Decided once: the next start asks nothing.
    QFile::remove(m_root->filePath("debug.log"));
    QVERIFY(waitForWindow(startLauncher()));
    QVERIFY(!debugLog().contains("dialog:"));
}

void tst_Startup::registerSuiteApp(const QString &specifier)
{
    // Every suite application runs the same SUITE_APP binary under its own specifier.
    QVERIFY(RegisterApplication(specifier, SUITE_APP));
}

QList<QJsonObject> tst_Startup::journal() const
{
    return ReadSuiteJournal(m_root->filePath("journal.jsonl"));
}

void tst_Startup::directStartSendsTheScript_data()
{
    QTest::addColumn<int>("startupApp");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("specifier");
    QTest::addColumn<QString>("body");
    QTest::newRow("Welcome Screen preferred, one file: the Editor")
        << 2 << QStringList{"x.jpg"} << "zaveditor-9.0"
        << "var a = new Array ('%1/x.jpg');new_file('full',a);";
    QTest::newRow("Editor without files") << 1 << QStringList{} << "zaveditor-9.0"
                                          << "var a = new Array ();new_file('full',a);";
    QTest::newRow("Organizer with two files") << 0 << QStringList{"x.jpg", "y z.jpg"} << "zavorganizer-9.0"
                                              << "var a = new Array ('%1/x.jpg','%1/y z.jpg');import_files(a);";
    QTest::newRow("Organizer without files") << 0 << QStringList{} << "zavorganizer-9.0"
                                             << "open('organizeTab', 'requestFromWS');";
    // The path goes into the script as a string literal that reads back as itself.
    QTest::newRow("apostrophe and backslash in a file name")
        << 1 << QStringList{"it's\\.jpg"} << "zaveditor-9.0"
        << "var a = new Array ('%1/it\\'s\\\\.jpg');new_file('full',a);";
}

void tst_Startup::directStartSendsTheScript()
{
    QFETCH(int, startupApp);
    QFETCH(QStringList, files);
    QFETCH(QString, specifier);
    QFETCH(QString, body);
    qputenv("DRAVIA_SUITE_JOURNAL", m_root->filePath("journal.jsonl").toUtf8());
    registerSuiteApp("zaveditor-9.0");
    registerSuiteApp("zavorganizer-9.0");
    QVERIFY(WriteStartupApp(uint32_t(startupApp)));
    QStringList arguments;
    for (const QString &file : files) {
        QFile created(m_root->filePath(file));
        QVERIFY(created.open(QIODevice::WriteOnly));
        arguments.append(created.fileName());
    }
    // Added to every row; it does not exist and must not appear in any body.
    arguments.append(m_root->filePath("not-there.jpg")); // dropped

    QProcess *launcher = startLauncher(arguments);
    QVERIFY(launcher->waitForFinished(30000));
    QCOMPARE(launcher->exitCode(), 0);
    QVERIFY(!debugLog().contains("dialog:"));
    // With a root of "/r", the first row expects "var a = new Array
    // ('/r/x.jpg');new_file('full',a);".
    const QString expected = QString(body).arg(m_root->path());
    QJsonObject received;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Keeps the last entry that has a body, and polls until one exists.
            for (const QJsonObject &entry : journal()) {
                if (entry.contains("body"))
                    received = entry;
            }
            return !received.isEmpty();
        },
        20000));
    QCOMPARE(received.value("body").toString(), expected);
    // The script comes under the launcher's own messaging name.
    QCOMPARE(received.value("sender").toString(), QString("zavlauncher-9.0"));
    QVERIFY(!received.contains("error"));
    // The first journal entry records the application that was started, with its specifier and
    // start options.
    const QJsonObject started = journal().first();
    QCOMPARE(started.value("specifier").toString(), specifier);
    QVERIFY(started.value("noStartupScreen").toBool());
    const auto entries = journal();
    const auto window = std::find_if(entries.begin(), entries.end(),
                                     [](const QJsonObject &entry) { return entry.value("event") == "window"; });
    QVERIFY(window != entries.end());
    // The started application's window label ends with an em dash and its specifier.
    QVERIFY2(window->value("label").toString().endsWith(QStringLiteral(" — ") + specifier),
             qPrintable(window->value("label").toString()));
    // No window was ever shown.
    for (const Platform::WindowEntry &window : Platform::WindowTable::windows())
        QVERIFY(window.className != "zavlauncher");
    qunsetenv("DRAVIA_SUITE_JOURNAL");
}

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"

int tst_Startup::confluo(const QStringList &arguments, QByteArray *output)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(CONFLUO, arguments);
    // Gives up after 30 s, kills the tool and returns -1, leaving *output unchanged.
    if (!tool.waitForFinished(30000)) {
        tool.kill();
        tool.waitForFinished();
        return -1;
    }
    *output = tool.readAllStandardOutput();
    return tool.exitCode();
}

void tst_Startup::messagingIdentityIsTheLaunchersOwn_data()
{
    QTest::addColumn<QStringList>("arguments");
    // A 300-character specifier.
    QTest::newRow("invalid specifier") << QStringList{"-noSubLaunch", "-specifier", QString(300, 'x')};
    QTest::newRow("another application's specifier")
        << QStringList{"-noSubLaunch", "-specifier", "zaveditor-9.0", "-instance", "3"};
}

// The switches that name a started application's messaging identity mean
// nothing to the launcher: it neither aborts nor takes another name.
void tst_Startup::messagingIdentityIsTheLaunchersOwn()
{
    QFETCH(QStringList, arguments);
    QProcess *launcher = startLauncher(arguments);
    QVERIFY(waitForWindow(launcher));
    QByteArray output;
    // The launcher answers under its own name, either idle or pumping, while the name built from
    // the switches is unknown (exit code 1).
    QCOMPARE(confluo({"status", "zavlauncher-9.0"}, &output), 0);
    QVERIFY2(output == "IDLE\n" || output == "PUMPING\n", output.constData());
    QCOMPARE(confluo({"status", "zaveditor_3-9.0"}, &output), 1);
    QCOMPARE(output, QByteArray("ISNOTRUNNING\n"));
    QCOMPARE(launcher->state(), QProcess::Running);
}

// Any process of the user can message the launcher: a body that never ends
// is stopped with an error reply, and a receiver of forwarded copies that
// has gone costs no work from then on.
void tst_Startup::hostileMessagesCostNothingLasting()
{
    QVERIFY(waitForWindow(startLauncher()));
    QByteArray output;
    // An endless loop: the launcher stops it after 5000 ms and replies with an Error, so the tool
    // exits 1; the status check after it shows the launcher still answers.
    QCOMPARE(confluo({"send", "--target", "zavlauncher-9.0", "--wait", "20", "for(;;);"}, &output), 1);
    QVERIFY2(output.contains("\"type\":\"Error\"") && output.contains("ran longer than 5000 ms and was stopped"),
             output.constData());
    QCOMPARE(confluo({"status", "zavlauncher-9.0"}, &output), 0);

    // The tool registers itself for copies of processed messages and ends.
    QCOMPARE(confluo({"ping", "zavlauncher-9.0", "FWDMESSAGES=1"}, &output), 0);
    QCOMPARE(output, QByteArray("NOERROR\n"));
    QCOMPARE(confluo({"send", "--target", "zavlauncher-9.0", "1 + 1"}, &output), 0);
    const auto processed = [this] {
        QByteArray report;
        confluo({"diag", "zavlauncher-9.0"}, &report);
        const qsizetype at = report.indexOf("Processed messages = ");
        // Cuts out the single "Processed messages = N" line of the diag report, or empty when it
        // is absent.
        return at < 0 ? QByteArray() : report.mid(at, report.indexOf('\n', at) - at);
    };
    const QByteArray before = processed();
    QVERIFY(!before.isEmpty());
    QTest::qWait(3000); // six pumps of the launcher
    // The count must not grow while nothing is sent, so the gone receiver adds no work.
    QCOMPARE(processed(), before);
    QCOMPARE(confluo({"ping", "zavlauncher-9.0", "FWDMESSAGES"}, &output), 0);
    // The registration is gone: the setting now reads as undefined.
    QCOMPARE(output, QByteArray("UNDEFINED\n"));
}

QString tst_Startup::copyInstallation()
{
    const QString from = QFileInfo(LAUNCHER).absolutePath();
    const QString to = m_root->filePath("install");
    // The shared libraries next to the launcher, the launcher, then every file under Required and
    // Assets.
    QStringList entries = QDir(from).entryList({"*.so"}, QDir::Files);
    entries << "dravia-launcher";
    for (const QString &top : {QString("Required"), QString("Assets")}) {
        QDirIterator files(from + "/" + top, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            entries << files.next().mid(from.size() + 1);
    }
    for (const QString &entry : std::as_const(entries)) {
        QDir().mkpath(QFileInfo(to + "/" + entry).absolutePath());
        // The first failed copy gives an empty string, which the caller checks for.
        if (!QFile::copy(from + "/" + entry, to + "/" + entry))
            return QString();
    }
    return to;
}

void tst_Startup::unplayableMovieEndsTheLauncher_data()
{
    QTest::addColumn<QString>("movie");  // the Welcome movie's text; empty: keep it
    QTest::addColumn<bool>("noRuntime"); // the player runtime library is gone
    QTest::newRow("broken document") << QStringLiteral("this is { not a movie") << false;
    QTest::newRow("missing module") << QStringLiteral("import NoSuchModule 1.0\nItem {}\n") << false;
    // Valid QML that loads and never tells the launcher it is ready.
    QTest::newRow("never ready") << QStringLiteral("import QtQuick\nItem { width: 800; height: 480 }\n") << false;
    QTest::newRow("no player runtime") << QString() << true;
}

// A launcher that cannot play its movie says so and ends, so that the next
// start is not handed to a process without a window.
void tst_Startup::unplayableMovieEndsTheLauncher()
{
    QFETCH(QString, movie);
    QFETCH(bool, noRuntime);
    const QString folder = copyInstallation();
    QVERIFY(!folder.isEmpty());
    // An empty text keeps the installed movie, for the row that only removes the runtime.
    if (!movie.isEmpty()) {
        QFile document(folder + "/Required/WelcomeScreenContainer.swf");
        // Truncate, so none of the old movie is left after the new text.
        QVERIFY(document.open(QIODevice::WriteOnly | QIODevice::Truncate));
        document.write(movie.toUtf8());
    }
    if (noRuntime)
        QVERIFY(QFile::remove(folder + "/libkinemplay.so"));

    QProcess broken;
    broken.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    broken.start(folder + "/dravia-launcher", {"-noSubLaunch"});
    QVERIFY(broken.waitForFinished(60000));
    // It must end on its own and not by a crash.
    QCOMPARE(broken.exitStatus(), QProcess::NormalExit);
    QVERIFY(debugLog().contains("dialog: Dravia Organizer: Ombrex Dravia cannot start or continue because of missing "
                                "file(s). Please reinstall.\n"));
    // Its mutexes went with it: a sound launcher starts as usual.
    QVERIFY(waitForWindow(startLauncher()));
}
