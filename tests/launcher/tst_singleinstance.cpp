/*
 * Checks the single-instance functions of this process against helper processes started from
 * INSTANCE_HELPER, which print "owner" or "other", then "ready", and "restored" on stdout. init
 * gives each test a fresh TestRoot, a debug log inside it and a new caption, so ownership taken in
 * one test cannot leak into the next. Helpers are added to m_processes before they start, and
 * cleanup kills and deletes them all. Outcomes are read from the helpers' stdout lines, from the
 * debug log and from the window table.
 */
#include "launcher/singleinstance.h"
#include "platform/debugoutput.h"
#include "platform/windowtable.h"
#include "testroot.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QUuid>

// The single-instance protocol between real processes.
class tst_SingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before any test, so every test's debugLog() reads a file written through this
    // output.
    void initTestCase();
    void init();
    void cleanup();
    void runningInstanceComesForward();
    void abandonedMutexLetsANewOneStart();
    void closingInstanceIsSeen();
    void windowsOfDeadProcessesAreIgnored();

private:
    bool start(QProcess &process, const QString &mode = QString());
    bool waitForLine(QProcess &process, const QByteArray &line);
    QByteArray debugLog() const;

    std::unique_ptr<TestRoot> m_root;
    QString m_caption;
    QString m_title;
    // Owned helper processes; cleanup kills, waits for and deletes each one.
    QList<QProcess *> m_processes;
};

void tst_SingleInstance::initTestCase()
{
    // The debug log is read back here.
    Platform::installDebugOutput();
}

void tst_SingleInstance::init()
{
    // reset comes first so the old root is gone before the new one is built; a plain assignment
    // would build the new root while the old one still exists.
    m_root.reset();
    m_root = std::make_unique<TestRoot>();
    // The debug output of this process writes to this file in the current root, and debugLog()
    // reads it back.
    qputenv("DRAVIA_DEBUG_LOG", m_root->filePath("debug.log").toUtf8());
    // A fresh name per test: ownership taken by this process lasts until it ends.
    const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    m_caption = "Welcome - Ombrex Dravia 9.0 " + unique;
    // Unlike the caption, the title stays the same in every test; windowsOfDeadProcessesAreIgnored
    // compares the published title against it.
    m_title = "Welcome - Velmor Ombrex Dravia 9";
}

void tst_SingleInstance::cleanup()
{
    // Runs even after a failed QVERIFY, so no helper outlives its test.
    for (QProcess *process : std::as_const(m_processes)) {
        process->kill();
        process->waitForFinished();
        delete process;
    }
    m_processes.clear();
    // The variable is removed so a later test cannot log into a root that has already been
    // deleted.
    qunsetenv("DRAVIA_DEBUG_LOG");
}

bool tst_SingleInstance::waitForLine(QProcess &process, const QByteArray &line)
{
    // Loops while a whole line is buffered or more data arrives within 10 s; lines that do not
    // match are used up, so a later call cannot see them. Lines are trimmed, so "owner\n" matches
    // "owner". The result is false after 10 s of silence or when the helper ends.
    while (process.canReadLine() || process.waitForReadyRead(10000)) {
        while (process.canReadLine()) {
            if (process.readLine().trimmed() == line)
                return true;
        }
    }
    return false;
}

bool tst_SingleInstance::start(QProcess &process, const QString &mode)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(INSTANCE_HELPER, {m_caption, m_title, mode});
    // Succeeds only if the helper took ownership and then finished publishing its window. A helper
    // that prints "other" makes the first wait skip that line and fail after its timeout.
    return waitForLine(process, "owner") && waitForLine(process, "ready");
}

QByteArray tst_SingleInstance::debugLog() const
{
    QFile file(m_root->filePath("debug.log"));
    // A missing file reads as empty, so checks for its contents then fail instead of erroring.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_SingleInstance::runningInstanceComesForward()
{
    // The helper is registered before it starts, so cleanup ends it even if start fails.
    auto *first = m_processes.emplace_back(new QProcess);
    QVERIFY(start(*first));

    // The helper prints "restored" when its window leaves the minimised state, which shows that
    // BringForward reached it.
    QVERIFY(CheckAlreadyRunning(m_caption.toUtf8(), "zavlauncher", Activation::BringForward));
    QVERIFY(waitForLine(*first, "restored"));
    QVERIFY(debugLog().contains("EnumWindowsProc: found window\n"));
    QVERIFY(!IsPreviousInstanceClosing(m_caption));
    QCOMPARE(debugLog().count("LumidexClosing: start\n"), 1);
    QVERIFY(debugLog().contains("LumidexClosing: created mutex\n"));
}

void tst_SingleInstance::abandonedMutexLetsANewOneStart()
{
    auto *first = m_processes.emplace_back(new QProcess);
    QVERIFY(start(*first));
    // The helper owns the mutex, so this process sees another instance.
    QVERIFY(IsAnotherInstanceRunning(m_caption.toUtf8(), "zavlauncher", Activation::None));
    first->kill();
    first->waitForFinished();
    // The killed owner leaves its mutex abandoned, and this check takes it as free.
    QVERIFY(!IsAnotherInstanceRunning(m_caption.toUtf8(), "zavlauncher", Activation::None));
    // From now on this process is the one running.
    auto *second = m_processes.emplace_back(new QProcess);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    second->setProcessEnvironment(environment);
    // Started without start(), because start() waits for "owner" while this helper must report
    // "other".
    second->start(INSTANCE_HELPER, {m_caption, m_title});
    QVERIFY(waitForLine(*second, "other"));
}

void tst_SingleInstance::closingInstanceIsSeen()
{
    auto *first = m_processes.emplace_back(new QProcess);
    // With "closing" the helper calls MarkInstanceClosing after it has published its window.
    QVERIFY(start(*first, "closing"));
    QVERIFY(IsPreviousInstanceClosing(m_caption));
    // The three lines must be consecutive in the log, in this order.
    QVERIFY(debugLog().contains("LumidexClosing: start\nLumidexClosing: created mutex\n"
                                "LumidexClosing: previous app instance closing - return true\n"));
    first->kill();
    first->waitForFinished();
    QVERIFY(!IsPreviousInstanceClosing(m_caption));

    // No helper holds the closing mutex now, so this process both creates and acquires it.
    MarkInstanceClosing(m_caption);
    QVERIFY(debugLog().endsWith("LumidexClosing: start\nLumidexClosing: created and acquired mutex\n"));
}

void tst_SingleInstance::windowsOfDeadProcessesAreIgnored()
{
    auto *first = m_processes.emplace_back(new QProcess);
    QVERIFY(start(*first));
    const QList<Platform::WindowEntry> windows = Platform::WindowTable::windows();
    // One entry only, because the table belongs to this test's fresh root.
    QCOMPARE(windows.size(), 1);
    QCOMPARE(windows.first().title, m_title);
    QCOMPARE(windows.first().className, QString("zavlauncher"));
    QCOMPARE(windows.first().owner.pid, first->processId());

    first->kill();
    first->waitForFinished();
    // The dead helper's table file is still on disk, yet windows() leaves it out and
    // requestForward refuses it, so an entry counts only while its owner lives.
    QVERIFY(QFile::exists(Platform::WindowTable::tableFile(windows.first().owner)));
    QVERIFY(Platform::WindowTable::windows().isEmpty());
    QVERIFY(!Platform::WindowTable::requestForward(windows.first()));
}

QTEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_singleinstance.moc"
