// The launcher with the real Welcome movie, as a user meets it: EDIT is
// clicked, the stand-in Editor starts, reports its status words to the
// screen and that it has launched, and the launcher closes and exits.
#include "capstool.h"
#include "suitejournal.h"
#include "testroot.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <signal.h>

class tst_WelcomeE2E : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void clickingEditStartsTheEditorAndCloses();
    void editorThatDiesBeforeReportingLeavesTheTileUsable();

private:
    QList<QJsonObject> journal() const;
    QByteArray debugLog() const;
    void registerSuiteApp(const QString &specifier);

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
    for (const QJsonObject &entry : journal()) {
        if (entry.value("event").toString() == "started")
            ::kill(pid_t(entry.value("pid").toDouble()), SIGKILL);
    }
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

void tst_WelcomeE2E::clickingEditStartsTheEditorAndCloses()
{
    registerSuiteApp("zaveditor-9.0");
    registerSuiteApp("zavorganizer-9.0");
    // The centre of the movie's EDIT tile, in window coordinates.
    qputenv("DRAVIA_INPUT_PLAYBACK", "wait 500; click 368 248");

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

QTEST_MAIN(tst_WelcomeE2E)
#include "tst_welcomee2e.moc"
