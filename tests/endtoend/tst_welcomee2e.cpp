// The launcher with the real Welcome movie, as a user meets it: EDIT is
// clicked, the stand-in Editor starts, reports its status words to the
// screen and that it has launched, and the launcher closes and exits.
#include "accountservice.h"
#include "capstool.h"
#include "settings/productinfo.h"
#include "settings/ptsettings.h"
#include "settings/startupapp.h"
#include "suitejournal.h"
#include "testroot.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

class tst_WelcomeE2E : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void clickingEditStartsTheEditorAndCloses();
    void editorThatDiesBeforeReportingLeavesTheTileUsable();
    void droppedPhotosOpenWhereTheyAreDropped_data();
    void droppedPhotosOpenWhereTheyAreDropped();
    void keyboardAloneSignsInChoosesTheStartupAndStartsTheEditor();

private:
    QList<QJsonObject> journal() const;
    QByteArray debugLog() const;
    void registerSuiteApp(const QString &specifier);
    void runUntilItEnds(const QByteArray &playback);

    std::unique_ptr<TestRoot> m_root;
};

void tst_WelcomeE2E::init()
{
    m_root = std::make_unique<TestRoot>();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DRAVIA_AUTO_DISMISS_DIALOGS", "1");
    qputenv("DRAVIA_SERVICE_CONTROL", "true");
    qputenv("DRAVIA_DEBUG_LOG", m_root->filePath("debug.log").toUtf8());
    qputenv("DRAVIA_SUITE_JOURNAL", m_root->filePath("journal.jsonl").toUtf8());
    qputenv("LANGUAGE", "en_US");
    qputenv("LC_ALL", "C.UTF-8");
}

void tst_WelcomeE2E::cleanup()
{
    // The stand-ins the launcher started are detached; end them here.
    KillStartedStandIns(journal());
    m_root.reset();
}

QList<QJsonObject> tst_WelcomeE2E::journal() const
{
    return ReadSuiteJournal(m_root->filePath("journal.jsonl"));
}

QByteArray tst_WelcomeE2E::debugLog() const
{
    QFile log(m_root->filePath("debug.log"));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

void tst_WelcomeE2E::registerSuiteApp(const QString &specifier)
{
    QVERIFY(RegisterApplication(specifier, SUITE_APP));
}

// The launcher with the input played on it, until it ends by itself.
void tst_WelcomeE2E::runUntilItEnds(const QByteArray &playback)
{
    qputenv("DRAVIA_INPUT_PLAYBACK", playback);
    QProcess launcher;
    launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launcher.start(LAUNCHER);
    QVERIFY(launcher.waitForStarted());
    const bool finished = launcher.waitForFinished(60000);
    qunsetenv("DRAVIA_INPUT_PLAYBACK");
    if (!finished)
        launcher.kill();
    QVERIFY2(finished, debugLog().right(3000).constData());
    QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
    QCOMPARE(launcher.exitCode(), 0);
}

void tst_WelcomeE2E::clickingEditStartsTheEditorAndCloses()
{
    registerSuiteApp("zaveditor-9.0");
    registerSuiteApp("zavorganizer-9.0");
    // The centre of the movie's EDIT tile, in window coordinates.
    runUntilItEnds("wait 500; click 368 248");
    if (QTest::currentTestFailed())
        return;

    const QByteArray log = debugLog();
    QVERIFY(log.contains("WelcomeWidget: first frame painted"));
    QVERIFY(log.contains("input: click 368 248"));
    QVERIFY(log.contains("WelcomeScreen_RequestEditor"));
    // A first start asks for the country once; nothing else may interrupt.
    QCOMPARE(log.count("dialog:"), log.count("dialog: Velmor Ombrex Dravia 9: countrySelection"));

    const QList<QJsonObject> entries = journal();
    QVERIFY(!entries.isEmpty());
    const QJsonObject started = entries.first();
    QCOMPARE(started.value("event").toString(), QString("started"));
    QCOMPARE(started.value("specifier").toString(), QString("zaveditor-9.0"));
    QVERIFY(started.value("noStartupScreen").toBool());
    QStringList bodies;
    QStringList notified;
    for (const QJsonObject &entry : entries) {
        if (entry.contains("body"))
            bodies.append(entry.value("body").toString());
        if (entry.value("event").toString() == "notified")
            notified.append(entry.value("text").toString());
    }
    QCOMPARE(bodies, QStringList{"new_file('full');"});
    QCOMPARE(notified, (QStringList{"editor:Starting", "editor:Loading", "launched_editor:ready"}));
    // The status words reached the movie, which shows and traces them.
    const qsizetype starting = log.indexOf("EditorSplashStatus: Starting");
    const qsizetype loading = log.indexOf("EditorSplashStatus: Loading");
    QVERIFY(starting >= 0);
    QVERIFY(loading > starting);
}

// The Editor's program ends before it reports: the screen must not wait for
// it for ever. The user hears of the failure and can click the tile again.
void tst_WelcomeE2E::editorThatDiesBeforeReportingLeavesTheTileUsable()
{
    const QString dying = m_root->filePath("dying-editor");
    QFile script(dying);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexit 1\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(RegisterApplication("zaveditor-9.0", dying));
    qputenv("DRAVIA_INPUT_PLAYBACK", "wait 500; click 368 248; wait 5000; click 368 248");

    QProcess launcher;
    launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launcher.start(LAUNCHER);
    QVERIFY(launcher.waitForStarted());
    const auto end = qScopeGuard([&launcher] {
        launcher.kill();
        launcher.waitForFinished();
    });
    qunsetenv("DRAVIA_INPUT_PLAYBACK");
    const QByteArray failure = "dialog: Error Launching Application: There was a problem launching the Editor. "
                               "Please re-install Ombrex Dravia to fix this problem.\n";
    // Each click starts the Editor, and each failed start is reported
    // within a few polls; the second click proves the tile usable again.
    QVERIFY2(QTest::qWaitFor([&] { return debugLog().count(failure) >= 2; }, 30000),
             debugLog().right(3000).constData());
    QCOMPARE(debugLog().count("<invoke name=\"WelcomeScreen_RequestEditor\""), 2);
    QCOMPARE(launcher.state(), QProcess::Running); // the Welcome Screen goes on
}

void tst_WelcomeE2E::droppedPhotosOpenWhereTheyAreDropped_data()
{
    QTest::addColumn<int>("startupApp");
    QTest::addColumn<QString>("files");
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("specifier");
    QTest::addColumn<QString>("body");
    const QString two = "var a = new Array ('%1/beach 1.jpg','%1/dunes.png');";
    QTest::newRow("on EDIT, whatever the choice") << 0 << "beach 1.jpg|dunes.png"
                                                  << "368 248"
                                                  << "edit"
                                                  << "zaveditor-9.0" << two + "new_file('full',a);";
    QTest::newRow("on ORGANIZE") << 1 << "beach 1.jpg|dunes.png"
                                 << "134 248"
                                 << "organize"
                                 << "zavorganizer-9.0" << two + "import_files(a);";
    QTest::newRow("on the pod, Welcome Screen chosen: the Editor")
        << 2 << "beach 1.jpg"
        << "640 200"
        << ""
        << "zaveditor-9.0"
        << "var a = new Array ('%1/beach 1.jpg');new_file('full',a);";
    QTest::newRow("below the tiles, Organizer chosen") << 0 << "beach 1.jpg"
                                                       << "250 420"
                                                       << ""
                                                       << "zavorganizer-9.0"
                                                       << "var a = new Array ('%1/beach 1.jpg');import_files(a);";
    QTest::newRow("a text file among the photos is not taken") << 1 << "beach 1.jpg|notes.txt"
                                                               << "368 248"
                                                               << ""
                                                               << ""
                                                               << "";
}

// Photos dragged from a file manager onto the Welcome Screen: the tile
// under the pointer lights up, and on the drop they go where the command
// line would send them.
void tst_WelcomeE2E::droppedPhotosOpenWhereTheyAreDropped()
{
    QFETCH(int, startupApp);
    QFETCH(QString, files);
    QFETCH(QString, point);
    QFETCH(QString, tile);
    QFETCH(QString, specifier);
    QFETCH(QString, body);
    registerSuiteApp("zaveditor-9.0");
    registerSuiteApp("zavorganizer-9.0");
    QVERIFY(WriteStartupApp(uint32_t(startupApp)));
    // Real image files: the launcher looks at what they are.
    const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYPgPAAEDAQAIicLsAAAAAElFTkSuQmCC");
    const QByteArray jpeg("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11);
    const QList<std::pair<QString, QByteArray>> contents{
        {"beach 1.jpg", jpeg}, {"dunes.png", png}, {"notes.txt", "notes"}};
    QString paths = files;
    for (const auto &[name, content] : contents) {
        QFile file(m_root->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        paths.replace(name, file.fileName());
    }
    qputenv("DRAVIA_INPUT_PLAYBACK",
            QString("wait 500; drag 600 460 %1; drag %2 %1; wait 200; drop %2 %1").arg(paths, point).toUtf8());
    QProcess launcher;
    launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launcher.start(LAUNCHER, {"-noSubLaunch"});
    QVERIFY(launcher.waitForStarted());
    const auto stop = qScopeGuard([&launcher] {
        qunsetenv("DRAVIA_INPUT_PLAYBACK");
        launcher.kill();
        launcher.waitForFinished();
    });
    QVERIFY2(QTest::qWaitFor([&] { return debugLog().contains("input: drop "); }, 30000),
             debugLog().right(3000).constData());
    const auto bodies = [&] {
        QStringList received;
        for (const QJsonObject &entry : journal()) {
            if (entry.contains("body"))
                received.append(entry.value("body").toString());
        }
        return received;
    };
    const QByteArray named = "<invoke name=\"WelcomeScreen_DropTargetChanged\" returntype=\"javascript\">"
                             "<arguments><string>";
    if (specifier.isEmpty()) {
        QTest::qWait(1500);
        QCOMPARE(bodies(), QStringList());
        QVERIFY(!debugLog().contains(named));
        return;
    }
    QVERIFY2(QTest::qWaitFor([&] { return !bodies().isEmpty(); }, 20000), debugLog().right(3000).constData());
    QCOMPARE(bodies(), QStringList{QString(body).arg(m_root->path())});
    QCOMPARE(journal().first().value("specifier").toString(), specifier);
    // The movie named the tile under the pointer while the files hung over
    // it, and none once they were dropped.
    const QByteArray log = debugLog();
    if (tile.isEmpty()) {
        QVERIFY(!log.contains(QByteArray(named + "edit")) && !log.contains(QByteArray(named + "organize")));
        return;
    }
    const qsizetype over = log.indexOf(QByteArray(named + tile.toUtf8() + "</string>"));
    QVERIFY2(over >= 0, log.right(3000).constData());
    QVERIFY(log.indexOf(QByteArray(named + "</string>"), over) > over);
}

// No pointer at all: the keys sign in against the account stand-in, walk
// to the start-up choice and pick the Editor, walk through the pod player
// and back to EDIT, and start the Editor.
void tst_WelcomeE2E::keyboardAloneSignsInChoosesTheStartupAndStartsTheEditor()
{
    registerSuiteApp("zaveditor-9.0");
    registerSuiteApp("zavorganizer-9.0");
    AccountService service(m_root->filePath("accounts.json"));
    QCOMPARE(service.addUser({"pat", "secret1", "Pat"}), 0);
    QVERIFY(service.start());
    PtSettingsLM(ProductInfo::WebSettingsPath()).setValue("AccountServer", service.address());
    // The sample pods, as an earlier start would have left them.
    const QString pods = m_root->filePath("ProgramData/Velmor/Ombrex Dravia/9.0/Locale/en_us/Welcome Screen Pods/");
    QVERIFY(QDir().mkpath(pods));
    const QDir samples(QCoreApplication::applicationDirPath() + "/Pods");
    for (const QString &file : samples.entryList(QDir::Files))
        QVERIFY(QFile::copy(samples.filePath(file), pods + file));
    // From EDIT: Create, Share, Sign in; the panel opens on its first field.
    QStringList steps{"wait 800", "key Tab", "key Tab",      "key Tab",    "key Return",
                      "type pat", "key Tab", "type secret1", "key Return", "wait 2000"};
    // Signed in, the focus is on the account menu; next is the start-up
    // choice. The menu opens on the Welcome Screen; the Editor is two down.
    steps << "key Tab";
    steps << "key Return"
          << "key Down"
          << "key Down"
          << "key Return";
    // Launch Preferences, Tutorials, velmor.com, the pod, out of it to the
    // version, into it again from there, and back to the start-up choice.
    for (int i = 0; i < 5; ++i)
        steps << "key Tab";
    for (int i = 0; i < 5; ++i)
        steps << "key Shift+Tab";
    // Back from the start-up choice past the account menu to EDIT, which
    // starts the Editor.
    for (int i = 0; i < 4; ++i)
        steps << "key Shift+Tab";
    steps << "key Return";
    runUntilItEnds(steps.join("; ").toUtf8());
    if (QTest::currentTestFailed())
        return;

    const QByteArray log = debugLog();
    QVERIFY2(!log.contains("input: click") && !log.contains("input: press") && !log.contains("input: move"),
             "a pointer step was played");
    const qsizetype signedIn = log.indexOf("Account: signin success");
    QVERIFY2(signedIn >= 0, log.right(3000).constData());
    QVERIFY2(!log.contains("secret1"), "the password reached the debug output");
    const qsizetype choice = log.indexOf("WelcomeScreen_UpdateStartupApp", signedIn);
    const qsizetype pod = log.indexOf("WelcomeScreen: keyboard on the pod", choice);
    const qsizetype afterPod = log.indexOf("WelcomeScreen: keyboard on Version 9.0", pod);
    const qsizetype podAgain = log.indexOf("WelcomeScreen: keyboard on the pod", afterPod);
    const qsizetype edit = log.lastIndexOf("WelcomeScreen: keyboard on EDIT");
    QVERIFY2(choice >= 0 && pod > choice && afterPod > pod && podAgain > afterPod && edit > podAgain,
             log.right(3000).constData());
    QVERIFY(log.indexOf("WelcomeScreen_RequestEditor") > edit);
    uint32_t startupApp = 0;
    QVERIFY(ReadStartupApp(&startupApp));
    QCOMPARE(startupApp, uint32_t(StartupEditor));
    const QList<QJsonObject> entries = journal();
    QVERIFY(!entries.isEmpty());
    QCOMPARE(entries.first().value("specifier").toString(), QString("zaveditor-9.0"));
}

QTEST_MAIN(tst_WelcomeE2E)
#include "tst_welcomee2e.moc"
