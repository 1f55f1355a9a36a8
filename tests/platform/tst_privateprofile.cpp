/*
 * Tests PrivateProfile's INI reads and writes. Keys and sections are matched without regard to
 * case, values are trimmed and unquoted, and reads are cut to the buffer size. Writes rewrite the
 * file with CRLF line ends, refuse line breaks and go to the VirtualStore overlay when the machine
 * file is read-only. The file must also stay intact when a writer is killed or runs out of space.
 * init gives each test a fresh TestRoot, and writeFile stores raw bytes as test.ini under it. The
 * last two tests run the helper program through KillWriterRepeatedly and RunWithFileSizeLimit,
 * then inspect the file from this process.
 */
#include "filesizelimit.h"
#include "killedwriter.h"
#include "platform/machinepaths.h"
#include "platform/privateprofile.h"
#include "platform/virtualstore.h"
#include "testroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QScopeGuard>
#include <QTest>
#include <sys/stat.h>

using namespace Platform;

class tst_PrivateProfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void reads_data();
    void reads();
    void firstWriteCreatesFile();
    void writesReplaceOrAdd();
    void rejectsLineBreaks();
    void readOnlyMachineFileWritesGoToTheOverlay();
    void writerKilledAtRandomKeepsEveryValue();
    void fullDiskFailsVisiblyAndKeepsTheFile();

private:
    QString writeFile(const QByteArray &content);
    std::unique_ptr<TestRoot> m_root;
};

void tst_PrivateProfile::init()
{
    m_root = std::make_unique<TestRoot>();
}

QString tst_PrivateProfile::writeFile(const QByteArray &content)
{
    // An empty path is returned when the file cannot be opened. The bytes are flushed when the
    // QFile closes as it goes out of scope.
    const QString path = m_root->filePath("test.ini");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(content);
    return path;
}

void tst_PrivateProfile::reads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // The sample mixes a padded value, a quoted value, backslashes and one key that appears in two
    // sections, all with CRLF line ends.
    const QByteArray ini = "[ZAVInformation]\r\nLauncherLaunchCount=5\r\nCountry = 244 \r\n"
                           "Quoted=\"a b\"\r\nEscaped=C:\\new\\n\r\n[Other]\r\nLauncherLaunchCount=9\r\n";
    QTest::newRow("plain") << ini << "ZAVInformation"
                           << "LauncherLaunchCount"
                           << "5";
    QTest::newRow("names ignore case") << ini << "zavinformation"
                                       << "LAUNCHERLAUNCHCOUNT"
                                       << "5";
    QTest::newRow("blanks trimmed") << ini << "ZAVInformation"
                                    << "Country"
                                    << "244";
    QTest::newRow("quotes removed") << ini << "ZAVInformation"
                                    << "Quoted"
                                    << "a b";
    // Backslash sequences come back exactly as stored and are never read as escapes.
    QTest::newRow("nothing unescaped") << ini << "ZAVInformation"
                                       << "Escaped"
                                       << "C:\\new\\n";
    QTest::newRow("other section") << ini << "Other"
                                   << "LauncherLaunchCount"
                                   << "9";
    // A missing key and a missing section both fall back to the default passed in.
    QTest::newRow("missing key gives default") << ini << "Other"
                                               << "Country"
                                               << "default";
    QTest::newRow("missing section gives default") << ini << "Nope"
                                                   << "Country"
                                                   << "default";
    // The read at 603 passes a size of 1024. The 2000-character value therefore comes back as 1023
    // characters, one less than the size.
    QTest::newRow("read is cut to 1023 characters") << QByteArray("[s]\nk=" + QByteArray(2000, 'x') + "\n") << "s"
                                                    << "k" << QString(1023, 'x');
}

void tst_PrivateProfile::reads()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QString path = writeFile(content);
    QCOMPARE(PrivateProfile::readString(path, section, key, "default", 1024), expected);
}

void tst_PrivateProfile::firstWriteCreatesFile()
{
    const QString path = m_root->filePath("folder/new.ini");
    // Neither the folder nor the file exists yet, so the read gives its default.
    QCOMPARE(PrivateProfile::readString(path, "s", "k", "none"), QString("none"));
    // The write must create the missing folder and file; the lower-case read then finds the value.
    QVERIFY(PrivateProfile::writeString(path, "ZAVInformation", "LauncherLaunchCount", "1"));
    QCOMPARE(PrivateProfile::readString(path, "zavinformation", "launcherlaunchcount", ""), QString("1"));
}

void tst_PrivateProfile::writesReplaceOrAdd()
{
    const QString path = writeFile("; settings\n[A]\nx=1\n\n[B]\ny=2\n");
    // Lower-case "a" and upper-case "X" match the existing section and key. The value is replaced
    // in place, and the file keeps the original spelling.
    QVERIFY(PrivateProfile::writeString(path, "a", "X", "10"));
    // A new key goes at the end of its section, before the blank line that separates it from [B].
    QVERIFY(PrivateProfile::writeString(path, "A", "z", "3"));
    // A missing section is appended at the end of the file.
    QVERIFY(PrivateProfile::writeString(path, "C", "w", "4"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The whole file is rewritten with CRLF line ends, keeping the comment and the blank line.
    QCOMPARE(file.readAll(), QByteArray("; settings\r\n[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n"));
}

void tst_PrivateProfile::rejectsLineBreaks()
{
    const QString path = writeFile("[A]\nx=1\n");
    // A line break in the value or the key would plant a new section or key. Both are refused, and
    // the reads after them show the file unchanged.
    QVERIFY(!PrivateProfile::writeString(path, "A", "x", "1\n[B]\ny=2"));
    QVERIFY(!PrivateProfile::writeString(path, "A", "x\ny", "1"));
    QCOMPARE(PrivateProfile::readString(path, "B", "y", "absent"), QString("absent"));
    QCOMPARE(PrivateProfile::readString(path, "A", "x", ""), QString("1"));
}

// In a machine-wide folder the user may not write, the user's keys go to the
// user's overlay of the file; reads look there first, then at the machine.
void tst_PrivateProfile::readOnlyMachineFileWritesGoToTheOverlay()
{
    const QString folder = m_root->filePath("ProgramData/Velmor");
    QVERIFY(QDir().mkpath(folder));
    const QString machine = folder + "/Dravia.ini";
    QVERIFY(PrivateProfile::writeString(machine, "ZAVInformation", "LauncherLaunchCount", "4"));
    QVERIFY(PrivateProfile::writeString(machine, "ZAVInformation", "Country", "244"));
    QVERIFY(::chmod(QFile::encodeName(machine).constData(), 0444) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
    // Gives the folder back its write permission when the test ends, including after a failed
    // check.
    const auto restore = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0755); });
    QFile file(machine);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    QVERIFY(VirtualStore::deniesWriting(machine));
    // The write succeeds even though neither the file nor the folder can be written.
    QVERIFY(PrivateProfile::writeString(machine, "ZAVInformation", "LauncherLaunchCount", "5"));
    QCOMPARE(PrivateProfile::readString(machine, "ZAVInformation", "LauncherLaunchCount", ""), QString("5"));
    // The overlay holds only the changed key. Country is still read from the machine file, so
    // reads combine the two.
    QCOMPARE(PrivateProfile::readString(machine, "ZAVInformation", "Country", ""), QString("244"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The machine file stays byte for byte as it was.
    QCOMPARE(file.readAll(), before);
    const QString overlay = VirtualStore::overlayOf(machine);
    QVERIFY(overlay.startsWith(m_root->filePath("VirtualStore/")));
    // The overlay repeats the machine path's tail beneath the VirtualStore folder.
    QVERIFY(overlay.endsWith("/ProgramData/Velmor/Dravia.ini"));
    QCOMPARE(VirtualStore::readablePath(machine), overlay);
    // The overlay is the user's alone.
    const QFileInfo store(MachinePaths::virtualStore());
    QVERIFY(overlay.startsWith(store.filePath() + "/"));
    // Neither group nor others may read the store folder.
    QCOMPARE(store.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
}

// Hundreds of writers killed at random moments: the file always reads back,
// with the old or the new value of the interrupted write, and the others
// as they were.
void tst_PrivateProfile::writerKilledAtRandomKeepsEveryValue()
{
    const QString ini = m_root->filePath("Dravia.ini");
    QVERIFY(PrivateProfile::writeString(ini, "ZAVInformation", "Country", "244"));
    // The highest counter read so far; each new helper starts counting one above it.
    uint32_t last = 0;
    // Two hundred helper runs, each killed at a random moment, with the checker below running
    // after each kill.
    KillWriterRepeatedly(
        PLATFORM_HELPER,
        [&] {
            return QStringList{"count-forever", QString::number(last + 1), ini};
        },
        200,
        [&] {
            // The helper never writes Country, so it must survive every interrupted rewrite.
            QCOMPARE(PrivateProfile::readString(ini, "ZAVInformation", "Country", ""), QString("244"));
            const QString counter = PrivateProfile::readString(ini, "Count", "counter", "0");
            bool number = false;
            const uint32_t now = counter.toUInt(&number);
            // An interrupted write leaves either the old or the new counter, and both are at least
            // last. A torn or missing number fails the parse, and a smaller one shows lost data.
            QVERIFY2(number && now >= last, qPrintable(QStringLiteral("%1 after %2").arg(counter).arg(last)));
            last = now;
        });
    // At least one run must have written a counter before it was killed.
    QVERIFY(last > 0);
}

// A write that finds no room fails, says so, and leaves the file as it was.
void tst_PrivateProfile::fullDiskFailsVisiblyAndKeepsTheFile()
{
    const QString ini = m_root->filePath("Dravia.ini");
    QVERIFY(PrivateProfile::writeString(ini, "ZAVInformation", "Country", "244"));
    QFile before(ini);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray stored = before.readAll();

    // The helper's 65536-character value cannot fit under the 16 KiB file size limit. writeBulk
    // exits with 3 when the write fails.
    const LimitedRun run = RunWithFileSizeLimit(PLATFORM_HELPER, {"write-bulk", "65536", ini}, 16 * 1024);
    QCOMPARE(run.exitCode, 3);
    // The failure must be reported in the debug output and name the file.
    QVERIFY2(run.debugOutput.contains("could not write " + ini), qPrintable(run.debugOutput));
    QFile after(ini);
    QVERIFY(after.open(QIODevice::ReadOnly));
    // The file must keep the exact bytes it had before the failed write.
    QCOMPARE(after.readAll(), stored);
}

QTEST_GUILESS_MAIN(tst_PrivateProfile)
#include "tst_privateprofile.moc"
