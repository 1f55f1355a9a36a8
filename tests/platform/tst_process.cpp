/*
 * Tests for the process and shell helpers: detached starts, liveness checks, command-line
 * splitting, and opening targets with Shell::open. A detached child cannot report back directly,
 * so each test writes a small shell script into the TestRoot folder. The script records its
 * folder, environment or arguments into a file, and readWhenWritten polls that file. init makes a
 * new TestRoot before each test, so scripts and output files never carry over from one test to the
 * next.
 */
#include "platform/process.h"
#include "platform/shell.h"
#include "testroot.h"

#include <QFile>
#include <QTest>

#include <csignal>

using namespace Platform;

class tst_Process : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void startsDetachedInItsFolder();
    void endedProcessIsNotRunning();
    void failedStartIsInvalid();
    void splitsCommandLines_data();
    void splitsCommandLines();
    void shellOpenUsesTheOpener();
    void shellOpenStartsExecutables();

private:
    QString writeScript(const QString &name, const QByteArray &body);
    QString readWhenWritten(const QString &path);
    // Replaced by init before every test; writeScript and the output paths all resolve inside it.
    std::unique_ptr<TestRoot> m_root;
};

void tst_Process::init()
{
    m_root = std::make_unique<TestRoot>();
}

// Returns the script's path, or an empty string if the file cannot be created; callers pass the
// result straight on as a program.
QString tst_Process::writeScript(const QString &name, const QByteArray &body)
{
    const QString path = m_root->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // The shebang lets the script be started directly as a program rather than as an argument to a
    // shell.
    file.write("#!/bin/sh\n" + body);
    // Without the owner execute bit, starting the script as a program would fail.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Waits up to 10 s for the file to exist with some content, then returns its trimmed text; on
// timeout it returns an empty string, so the caller's comparison fails rather than hangs.
QString tst_Process::readWhenWritten(const QString &path)
{
    QFile file(path);
    if (!QTest::qWaitFor([&] { return file.exists() && file.size() > 0; }, 10000))
        return QString();
    // The first bytes can arrive before the writer is done: child.sh writes pwd and then appends a
    // second line, and the short pause lets the append land before the read.
    QTest::qWait(50);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll()).trimmed();
}

// The child sleeps 30 s after writing, so it is certainly still alive when isRunning is checked,
// until the test kills it.
void tst_Process::startsDetachedInItsFolder()
{
    const QString out = m_root->filePath("out.txt");
    const QString script
        = writeScript("child.sh", "pwd > \"$1\"; echo \"$DRAVIA_START_BACKGROUND\" >> \"$1\"; sleep 30\n");
    StartedProcess child = Process::startDetached(
        {.program = script, .arguments = {out}, .workingFolder = m_root->path(), .background = true, .hidden = true});
    QVERIFY(child.isValid());
    QVERIFY(child.startTime > 0);
    // The expected folder followed by a line reading 1 shows both that workingFolder was applied
    // and that the background start exported DRAVIA_START_BACKGROUND to the child.
    QCOMPARE(readWhenWritten(out), m_root->path() + "\n1");
    QVERIFY(Process::isRunning(child));

    ::kill(pid_t(child.pid), SIGKILL);
    // The kill is signalled at once, but the process may not vanish immediately, so isRunning is
    // polled for up to 10 s.
    QVERIFY(QTest::qWaitFor([&] { return !Process::isRunning(child); }, 10000));

    // An id that was reused by another process is not ours: the system's
    // first process started long before our child.
    StartedProcess stale = child;
    stale.pid = 1;
    QVERIFY(!Process::isRunning(stale));
}

void tst_Process::endedProcessIsNotRunning()
{
    // /bin/true exits on its own straight away; the wait only gives it time to end.
    const StartedProcess child = Process::startDetached({.program = "/bin/true", .hidden = true});
    QVERIFY(child.isValid());
    QVERIFY(QTest::qWaitFor([&] { return !Process::isRunning(child); }, 10000));
}

void tst_Process::failedStartIsInvalid()
{
    // A program that does not exist yields an invalid StartedProcess instead of throwing, and a
    // default-constructed one never counts as running.
    QVERIFY(!Process::startDetached({.program = m_root->filePath("missing"), .hidden = true}).isValid());
    QVERIFY(!Process::isRunning({}));
}

// Each row pairs a command line with the expected arguments: runs of blanks or tabs separate,
// quotes group spaces, "" is an empty argument, \" is a literal quote, two backslashes before a
// quote become one, backslashes elsewhere stay as they are, a doubled quote inside quotes gives
// one quote, and blanks alone give no arguments.
void tst_Process::splitsCommandLines_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("blanks") << "a  b\tc" << QStringList{"a", "b", "c"};
    QTest::newRow("quotes group") << "\"C:\\Program Files\\x.exe\" -specifier zaveditor-9.0"
                                  << QStringList{"C:\\Program Files\\x.exe", "-specifier", "zaveditor-9.0"};
    QTest::newRow("empty quoted argument") << "a \"\" b" << QStringList{"a", "", "b"};
    QTest::newRow("escaped quote") << "a\\\"b" << QStringList{"a\"b"};
    QTest::newRow("backslashes before quote") << "\"a\\\\\" b" << QStringList{"a\\", "b"};
    QTest::newRow("backslashes elsewhere") << "C:\\x\\\\y" << QStringList{"C:\\x\\\\y"};
    QTest::newRow("doubled quote inside quotes") << "\"a\"\"b\"" << QStringList{"a\"b"};
    QTest::newRow("nothing") << "   " << QStringList{};
}

void tst_Process::splitsCommandLines()
{
    QFETCH(QString, commandLine);
    QFETCH(QStringList, arguments);
    QCOMPARE(Process::splitCommandLine(commandLine), arguments);
}

// DRAVIA_OPENER names the program Shell::open runs. The script echoes "$@", so the file shows
// exactly what it received: the whole URL arrives as one argument. Pointing the variable at a
// missing file makes open return false.
void tst_Process::shellOpenUsesTheOpener()
{
    const QString out = m_root->filePath("opened.txt");
    const QString opener = writeScript("opener.sh", "echo \"$@\" > \"" + out.toUtf8() + "\"\n");
    qputenv("DRAVIA_OPENER", opener.toUtf8());
    QVERIFY(Shell::open("https://example.com/go?x=1"));
    QCOMPARE(readWhenWritten(out), QString("https://example.com/go?x=1"));
    qputenv("DRAVIA_OPENER", m_root->filePath("no-opener").toUtf8());
    QVERIFY(!Shell::open("https://example.com/"));
    qunsetenv("DRAVIA_OPENER");
}

// An executable path is run with the given arguments; "$@" joins the four arguments with single
// spaces, which gives the expected line.
void tst_Process::shellOpenStartsExecutables()
{
    const QString out = m_root->filePath("params.txt");
    const QString program = writeScript("app.sh", "echo \"$@\" > \"" + out.toUtf8() + "\"\n");
    QVERIFY(Shell::open(program, {"home", "sl_1", "app_all", "9.0"}));
    QCOMPARE(readWhenWritten(out), QString("home sl_1 app_all 9.0"));
    QVERIFY(!Shell::open(QString()));
    // A program that is not there is not handed to the opener either.
    QVERIFY(!Shell::open(m_root->filePath("missing.exe"), {"home"}));
}

// Builds a main that runs the test slots without a GUI application; init runs before each test
// slot.
QTEST_GUILESS_MAIN(tst_Process)
#include "tst_process.moc"
