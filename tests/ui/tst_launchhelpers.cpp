/*
 * Drives the launch helpers with their message boxes closed automatically, reading each box back
 * as a line "dialog: <title>: <text>" in a debug log that is new for every test. External programs
 * are replaced by small shell scripts written into the test root. DRAVIA_OPENER points URL opening
 * at a missing file or at a script that sleeps and exits with a chosen code, and a script at
 * InspirationBrowserPath records its arguments. initTestCase must install debug output and
 * automatic dismissal before any helper shows a box.
 */
#include "platform/debugoutput.h"
#include "platform/machinepaths.h"
#include "testroot.h"
#include "ui/dialogautodismiss.h"
#include "ui/launchhelpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <QWidget>

// The launch helpers' boxes, closed unattended and read from the debug log.
class tst_LaunchHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void launchErrorNamesTheApplication_data();
    void launchErrorNamesTheApplication();
    void openUrlReportsOnlyWhenAsked_data();
    void openUrlReportsOnlyWhenAsked();
    void openerThatFailsIsReported_data();
    void openerThatFailsIsReported();
    void inspirationBrowserStartsWithItsParameters_data();
    void inspirationBrowserStartsWithItsParameters();
    void missingInspirationBrowserIsOffered();

private:
    QByteArray debugLog() const;
    QString writeScript(const QString &path, const QByteArray &body);
    std::unique_ptr<TestRoot> m_root;
};

void tst_LaunchHelpers::initTestCase()
{
    // The debug log is read back here.
    Platform::installDebugOutput();
    qputenv("DRAVIA_AUTO_DISMISS_DIALOGS", "1");
    InstallDialogAutoDismiss();
}

void tst_LaunchHelpers::init()
{
    m_root.reset();
    m_root = std::make_unique<TestRoot>();
    // Each test logs to a file in its own root, so debugLog sees only that test's output.
    qputenv("DRAVIA_DEBUG_LOG", m_root->filePath("debug.log").toUtf8());
}

QByteArray tst_LaunchHelpers::debugLog() const
{
    QFile file(m_root->filePath("debug.log"));
    // A log that was never written reads as empty, which tests use to mean no box was shown.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders, writes an sh script with its shebang line and makes it executable by
// its owner. It returns the path, or an empty string when the file cannot be opened, so callers
// can test isEmpty.
QString tst_LaunchHelpers::writeScript(const QString &path, const QByteArray &body)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("#!/bin/sh\n" + body);
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

void tst_LaunchHelpers::launchErrorNamesTheApplication_data()
{
    QTest::addColumn<int>("application");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("Organizer") << int(SuiteApplication::Organizer)
                               << QByteArray("There was a problem launching the Organizer. Please re-install Ombrex "
                                             "Dravia to fix this problem.");
    QTest::newRow("Editor") << int(SuiteApplication::Editor)
                            << QByteArray("There was a problem launching the Editor. Please re-install Ombrex Dravia "
                                          "to fix this problem.");
}

void tst_LaunchHelpers::launchErrorNamesTheApplication()
{
    QFETCH(int, application);
    QFETCH(QByteArray, text);
    QWidget window;
    ShowLaunchError(&window, SuiteApplication(application));
    QCOMPARE(debugLog(), "dialog: Error Launching Application: " + text + "\n");
    QVERIFY(window.isVisible()); // shown again afterwards
}

void tst_LaunchHelpers::openUrlReportsOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("showError");
    QTest::newRow("with the error box") << true;
    QTest::newRow("quietly") << false;
}

void tst_LaunchHelpers::openUrlReportsOnlyWhenAsked()
{
    QFETCH(bool, showError);
    // Nothing is ever written at "no-browser", so the opener cannot start and OpenUrl must return
    // false.
    qputenv("DRAVIA_OPENER", m_root->filePath("no-browser").toUtf8());
    QWidget owner;
    QVERIFY(
        !OpenUrl(&owner, "https://www.velmor.example/tutorial", showError ? UrlFailure::Reported : UrlFailure::Silent));
    QCOMPARE(debugLog(),
             showError ? QByteArray("dialog: Error Launching Browser: Could not launch browser. Please ensure "
                                    "that your browser is properly configured and try again.\n")
                       : QByteArray());
    qunsetenv("DRAVIA_OPENER");
}

void tst_LaunchHelpers::openerThatFailsIsReported_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("log");
    QTest::newRow("opened") << 0 << QByteArray();
    QTest::newRow("no handler for the address")
        << 3
        << QByteArray("dialog: Error Launching Browser: Could not launch browser. Please ensure that your browser "
                      "is properly configured and try again.\n");
}

// The opener starts, then fails: the user hears of it, and the launcher did
// not wait for it meanwhile.
void tst_LaunchHelpers::openerThatFailsIsReported()
{
    QFETCH(int, exitCode);
    QFETCH(QByteArray, log);
    const QString done = m_root->filePath("opener-done");
    // The script sleeps 0.3 s, touches the marker file, then exits with the row's code.
    qputenv("DRAVIA_OPENER",
            writeScript(m_root->filePath("opener"),
                        "sleep 0.3; touch \"" + done.toUtf8() + "\"; exit " + QByteArray::number(exitCode) + "\n")
                .toUtf8());
    // The guard clears the opener variable on every exit, failures included.
    const auto unset = qScopeGuard([] { qunsetenv("DRAVIA_OPENER"); });
    QWidget owner;
    // OpenUrl already returns true once the opener has started, before its exit code is known.
    QVERIFY(OpenUrl(&owner, "https://www.velmor.example/tutorial", UrlFailure::Reported));
    // The marker is written only after the 0.3 s sleep, so its absence here shows OpenUrl did not
    // wait for the script.
    QVERIFY(!QFile::exists(done)); // still running: nobody waited for it
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(done); }, 10000));
    // When no box is expected, the test waits 300 ms after the script finishes so a late report
    // would still land, then requires an empty log; when a box is expected, it polls for the line
    // for up to 10 s.
    if (log.isEmpty()) {
        QTest::qWait(300);
        QCOMPARE(debugLog(), log);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(debugLog(), log, 10000);
    }
}

void tst_LaunchHelpers::inspirationBrowserStartsWithItsParameters_data()
{
    QTest::addColumn<bool>("premium");
    QTest::addColumn<QString>("parameters");
    // The two rows differ only in sl_1 against sl_2, chosen by the premium flag.
    QTest::newRow("plain account") << false << "home sl_1 app_all 9.0";
    QTest::newRow("premium account") << true << "home sl_2 app_all 9.0";
}

void tst_LaunchHelpers::inspirationBrowserStartsWithItsParameters()
{
    QFETCH(bool, premium);
    QFETCH(QString, parameters);
    const QString out = m_root->filePath("browser.txt");
    // The script writes all its arguments, joined by spaces, to browser.txt.
    QVERIFY(!writeScript(InspirationBrowserPath(), "echo \"$@\" > \"" + out.toUtf8() + "\"\n").isEmpty());
    LaunchInspirationBrowser(nullptr, premium);
    QFile file(out);
    // The browser runs on its own, so the test polls until the file has content.
    QVERIFY(QTest::qWaitFor([&] { return file.size() > 0; }, 10000));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()).trimmed(), parameters);
    QVERIFY(debugLog().isEmpty());
}

void tst_LaunchHelpers::missingInspirationBrowserIsOffered()
{
    // The browser path must lie in a Velmor folder under the machine's program files. With no
    // program there, launching logs the offer to install it.
    QVERIFY(InspirationBrowserPath().startsWith(Platform::MachinePaths::programFiles() + "/Velmor/"));
    LaunchInspirationBrowser(nullptr, false);
    QCOMPARE(debugLog(),
             QByteArray("dialog: Dravia Organizer: The Dravia Inspiration Browser is not installed. Would "
                        "you like to install it now?\n"));
}

QTEST_MAIN(tst_LaunchHelpers)
#include "tst_launchhelpers.moc"
