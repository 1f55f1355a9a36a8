/*
 * Tests for RegistryKey and RegistryStore, the raw key interface over hive files. They check
 * return codes such as RegFileNotFound, RegMoreData, RegAccessDenied and RegBadDatabase,
 * buffer-size reporting and access masks. They also check durability: PLATFORM_HELPER runs as
 * separate processes that write at the same time, are killed part-way through a write, or run
 * under a file-size limit. Afterwards RegistryStore::load must parse the hive without error and
 * find every expected value. The machine hive tests show writes going to an overlay when the file
 * is read-only, and to nowhere when no overlay can be made.
 */
#include "filesizelimit.h"
#include "killedwriter.h"
#include "platform/registrykey.h"
#include "platform/registrystore.h"
#include "testroot.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

using namespace Platform;

class tst_RegistryStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void rawQueryHasSystemSemantics();
    void accessMaskIsHonoured();
    void concurrentWritersLoseNothing_data();
    void concurrentWritersLoseNothing();
    void writerKilledMidWriteLeavesReadableHive();
    void writerKilledAtRandomKeepsEveryValue();
    void fullDiskFailsVisiblyAndKeepsTheHive();
    void readOnlyMachineHiveWritesGoToTheOverlay();
    void malformedHiveIsNeverOverwritten();

private:
    std::unique_ptr<TestRoot> m_root;
};

void tst_RegistryStore::init()
{
    m_root = std::make_unique<TestRoot>();
}

void tst_RegistryStore::rawQueryHasSystemSemantics()
{
    RegistryKey key;
    // Opening a key that was never created fails with RegFileNotFound rather than creating it.
    QCOMPARE(RegistryKey::open(Hive::CurrentUser, "Software\\Missing", KeyRead, &key), long(RegFileNotFound));
    QCOMPARE(RegistryKey::create(Hive::CurrentUser, "Software\\Velmor\\Raw", KeyAllAccess, &key), long(RegSuccess));
    const QByteArray text = utf16Data("abc");
    QCOMPARE(key.setValue("Text", RegSz, text.constData(), uint32_t(text.size())), long(RegSuccess));

    // A text value reads as UTF-16LE bytes with its terminator.
    char buffer[16] = {};
    uint32_t size = sizeof(buffer);
    uint32_t type = 0;
    // TEXT finds the value stored as Text: value names match without regard to case.
    QCOMPARE(key.queryValue("TEXT", &type, buffer, &size), long(RegSuccess));
    QCOMPARE(type, uint32_t(RegSz));
    // "abc" in UTF-16LE takes 3 × 2 = 6 bytes, plus a 2-byte terminator, for 8 bytes in all.
    QCOMPARE(QByteArray(buffer, int(size)), QByteArray("a\0b\0c\0\0\0", 8));

    // Too small a buffer fails and reports the size needed; no buffer only asks.
    size = 4;
    // 4 bytes is less than the 8 needed, so the call fails with RegMoreData and sets size to 8.
    QCOMPARE(key.queryValue("Text", &type, buffer, &size), long(RegMoreData));
    QCOMPARE(size, 8u);
    size = 0;
    // With no buffer, the call succeeds and only fills in the size.
    QCOMPARE(key.queryValue("Text", nullptr, nullptr, &size), long(RegSuccess));
    QCOMPARE(size, 8u);
    QCOMPARE(key.queryValue("Absent", nullptr, buffer, &size), long(RegFileNotFound));

    // The type is reported, never enforced.
    const uint32_t number = 7;
    // A dword may replace a text value under the same name; the stored type simply changes.
    QCOMPARE(key.setValue("Text", RegDword, &number, 4), long(RegSuccess));
    size = sizeof(buffer);
    QCOMPARE(key.queryValue("Text", &type, buffer, &size), long(RegSuccess));
    QCOMPARE(type, uint32_t(RegDword));
    QCOMPARE(size, 4u);

    // Another open key on the same path sees the write at once.
    RegistryKey other;
    // A second key, opened with a different case, reads the new type without any reopen.
    QCOMPARE(RegistryKey::open(Hive::CurrentUser, "software\\VELMOR\\raw", KeyRead, &other), long(RegSuccess));
    size = sizeof(buffer);
    QCOMPARE(other.queryValue("text", &type, buffer, &size), long(RegSuccess));
    QCOMPARE(type, uint32_t(RegDword));
}

// Access masks are checked per handle: a KeyWrite handle cannot read and a KeyRead handle cannot
// write, even on the same key.
void tst_RegistryStore::accessMaskIsHonoured()
{
    RegistryKey key;
    QCOMPARE(RegistryKey::create(Hive::CurrentUser, "Software\\Mask", KeyWrite, &key), long(RegSuccess));
    const uint32_t number = 1;
    QCOMPARE(key.setValue("v", RegDword, &number, 4), long(RegSuccess));
    uint32_t size = 4;
    uint32_t out = 0;
    // Denied because the handle was created with KeyWrite alone.
    QCOMPARE(key.queryValue("v", nullptr, &out, &size), long(RegAccessDenied));

    // This reopens key with KeyRead, replacing the write handle.
    QCOMPARE(RegistryKey::open(Hive::CurrentUser, "Software\\Mask", KeyRead, &key), long(RegSuccess));
    QCOMPARE(key.setValue("v", RegDword, &number, 4), long(RegAccessDenied));
    QCOMPARE(key.queryValue("v", nullptr, &out, &size), long(RegSuccess));
}

void tst_RegistryStore::concurrentWritersLoseNothing_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("raw keys") << "write-raw";
    QTest::newRow("settings") << "write-settings";
}

// Two helper processes write at the same time. The check expects 200 values named first0…first199
// and 200 named second0…second199 under Software\Stress. A lost update between the two writers
// would leave fewer than 400.
void tst_RegistryStore::concurrentWritersLoseNothing()
{
    QFETCH(QString, mode);
    const int count = 200;
    QProcess first, second;
    // The guard is never dismissed: it kills and reaps both helpers on every exit, including an
    // early return from a failed check.
    auto killAll = qScopeGuard([&] {
        first.kill();
        second.kill();
        first.waitForFinished();
        second.waitForFinished();
    });
    first.start(PLATFORM_HELPER, {mode, "first", QString::number(count)});
    second.start(PLATFORM_HELPER, {mode, "second", QString::number(count)});
    // Each helper gets up to 120 s to finish.
    QVERIFY(first.waitForFinished(120000) && second.waitForFinished(120000));
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);

    RegistryHive hive;
    QCOMPARE(RegistryStore::load(Hive::CurrentUser, &hive), RegistryStore::Result::Ok);
    const RegistryHive::Key *key = hive.key("Software\\Stress");
    QVERIFY(key);
    QCOMPARE(key->values.size(), 2 * count);
    for (int i = 0; i < count; ++i) {
        QVERIFY2(hive.value("Software\\Stress", QStringLiteral("first%1").arg(i)), qPrintable(QString::number(i)));
        QVERIFY2(hive.value("Software\\Stress", QStringLiteral("second%1").arg(i)), qPrintable(QString::number(i)));
    }
}

// Five rounds. In each, a helper writes without stopping. The first output it prints is taken as
// the sign that it has started, and it is killed 50 to 249 ms later. After that, the hive must
// load with no error, and a new writer must not be blocked by the lock the dead helper held.
void tst_RegistryStore::writerKilledMidWriteLeavesReadableHive()
{
    for (int round = 0; round < 5; ++round) {
        QProcess writer;
        auto kill = qScopeGuard([&] {
            writer.kill();
            writer.waitForFinished();
        });
        writer.start(PLATFORM_HELPER, {"write-forever"});
        QVERIFY(writer.waitForReadyRead(10000));
        // bounded(200) yields 0 to 199, so the kill lands between 50 and 249 ms after the first
        // output.
        QTest::qWait(50 + QRandomGenerator::global()->bounded(200));
        writer.kill();
        writer.waitForFinished();
        // The writer is already killed and reaped, so the guard is dismissed.
        kill.dismiss();

        RegistryHive hive;
        QString error;
        QCOMPARE(RegistryStore::load(Hive::CurrentUser, &hive, &error), RegistryStore::Result::Ok);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The lock of the dead writer does not block the next one.
        RegistryKey key;
        QCOMPARE(RegistryKey::create(Hive::CurrentUser, "Software\\After", KeyWrite, &key), long(RegSuccess));
        // The round number's four bytes are stored as a dword.
        QCOMPARE(key.setValue("round", RegDword, &round, 4), long(RegSuccess));
    }
}

// Hundreds of writers killed at random moments: the hive always reads back,
// with the old or the new value of the interrupted write, and the others
// as they were.
void tst_RegistryStore::writerKilledAtRandomKeepsEveryValue()
{
    RegistryKey key;
    QCOMPARE(RegistryKey::create(Hive::CurrentUser, "Software\\Count", KeyAllAccess, &key), long(RegSuccess));
    const QByteArray kept = utf16Data("kept");
    QCOMPARE(key.setValue("fixed", RegSz, kept.constData(), uint32_t(kept.size())), long(RegSuccess));
    uint32_t last = 0;
    // Both lambdas read last by reference. The helper's arguments are therefore built from the
    // highest counter seen so far, and the check compares against it.
    KillWriterRepeatedly(
        PLATFORM_HELPER,
        [&] {
            return QStringList{"count-forever", QString::number(last + 1)};
        },
        200,
        [&] {
            RegistryHive hive;
            QString error;
            QCOMPARE(RegistryStore::load(Hive::CurrentUser, &hive, &error), RegistryStore::Result::Ok);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            const RegistryValue *fixed = hive.value("Software\\Count", "fixed");
            // The fixed value written before any helper ran must still be there, byte for byte,
            // after every kill.
            QVERIFY(fixed && fixed->data == kept);
            if (const RegistryValue *counter = hive.value("Software\\Count", "counter")) {
                // The counter must be exactly four bytes long; any other length would mean a torn
                // value.
                QCOMPARE(counter->data.size(), 4);
                const uint32_t now = qFromLittleEndian<uint32_t>(counter->data.constData());
                // The counter may stay the same, since the killed write may not have landed, but
                // it never goes backwards.
                QVERIFY2(now >= last, qPrintable(QStringLiteral("%1 after %2").arg(now).arg(last)));
                last = now;
            }
        });
    // At least one check must have seen the counter, or the test proves nothing.
    QVERIFY(last > 0);
}

// The machine's hive stays as it is; the user's changes live in the user's
// overlay and win over the machine's values, for this user only.
void tst_RegistryStore::readOnlyMachineHiveWritesGoToTheOverlay()
{
    const QString path = hiveFile(Hive::LocalMachine);
    RegistryKey key;
    QCOMPARE(RegistryKey::create(Hive::LocalMachine, "SOFTWARE\\Velmor", KeyAllAccess, &key), long(RegSuccess));
    const uint32_t one = 1;
    const uint32_t two = 2;
    QCOMPARE(key.setValue("Before", RegDword, &one, 4), long(RegSuccess));
    QCOMPARE(key.setValue("Kept", RegDword, &one, 4), long(RegSuccess));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // This still succeeds although the machine file is read-only; the next check shows the file is
    // untouched, so the write went to the overlay.
    QCOMPARE(key.setValue("After", RegDword, &one, 4), long(RegSuccess));
    QCOMPARE(key.setValue("Before", RegDword, &two, 4), long(RegSuccess));
    QCOMPARE(RegistryKey::create(Hive::LocalMachine, "SOFTWARE\\New", KeyWrite, &key), long(RegSuccess));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);

    RegistryHive seen(Hive::LocalMachine);
    QCOMPARE(RegistryStore::load(Hive::LocalMachine, &seen), RegistryStore::Result::Ok);
    // The overlay's 2 wins over the machine file's 1 for Before.
    QCOMPARE(seen.value("SOFTWARE\\Velmor", "Before")->data, QByteArray::fromRawData("\x02\0\0\0", 4));
    QVERIFY(seen.value("SOFTWARE\\Velmor", "After"));
    QVERIFY(seen.value("SOFTWARE\\Velmor", "Kept"));
    QVERIFY(RegistryKey::open(Hive::LocalMachine, "SOFTWARE\\Velmor", KeyRead, &key) == RegSuccess);

    // No overlay to be had (its folder is a file): the write fails and says so.
    QFile::remove(RegistryStore::overlayHiveFile());
    // The overlay lives under VirtualStore in the test root. Replacing that folder with a plain
    // file means no overlay can be created.
    const QString stores = m_root->filePath("VirtualStore");
    QVERIFY(QDir(stores).removeRecursively());
    QFile blocker(stores);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Opening with KeyWrite still succeeds; the failure shows only when a write is attempted.
    QCOMPARE(RegistryKey::open(Hive::LocalMachine, "SOFTWARE\\Velmor", KeyWrite, &key), long(RegSuccess));
    QCOMPARE(key.setValue("Lost", RegDword, &one, 4), long(RegAccessDenied));
}

void tst_RegistryStore::malformedHiveIsNeverOverwritten()
{
    const QString path = hiveFile(Hive::CurrentUser);
    const QByteArray damaged
        = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n\"ok\"=dword:00000001\n\"bad\"=nonsense\n";
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();

    RegistryKey key;
    QCOMPARE(RegistryKey::open(Hive::CurrentUser, "A", KeyAllAccess, &key), long(RegSuccess));
    uint32_t value = 0;
    uint32_t size = 4;
    QCOMPARE(key.queryValue("ok", nullptr, &value, &size), long(RegSuccess));
    QCOMPARE(value, 1u);
    // Reading a malformed hive works, but writing fails with RegBadDatabase, because a rewrite
    // would drop the unparsed line.
    QCOMPARE(key.setValue("new", RegDword, &value, 4), long(RegBadDatabase));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), damaged);
}

// A write that finds no room fails, says so, and leaves the hive as it was.
void tst_RegistryStore::fullDiskFailsVisiblyAndKeepsTheHive()
{
    RegistryKey key;
    QCOMPARE(RegistryKey::create(Hive::CurrentUser, "Software\\Count", KeyAllAccess, &key), long(RegSuccess));
    const QByteArray kept = utf16Data("kept");
    QCOMPARE(key.setValue("fixed", RegSz, kept.constData(), uint32_t(kept.size())), long(RegSuccess));
    // This local name hides Platform::hiveFile, hence the qualified call.
    const QString hiveFile = Platform::hiveFile(Hive::CurrentUser);
    QFile before(hiveFile);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray stored = before.readAll();

    // The helper is asked to write in bulk under a file-size limit. The test expects exit code 3
    // and an error message naming the hive file.
    const LimitedRun run = RunWithFileSizeLimit(PLATFORM_HELPER, {"write-bulk", "65536"}, 16 * 1024);
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.debugOutput.contains("could not write " + hiveFile), qPrintable(run.debugOutput));
    QFile after(hiveFile);
    QVERIFY(after.open(QIODevice::ReadOnly));
    // The hive's bytes match the copy read before the helper ran.
    QCOMPARE(after.readAll(), stored);
    // Only the hive file is left in its folder, so the failed write left no stray file behind.
    QCOMPARE(QDir(QFileInfo(hiveFile).path()).entryList(QDir::Files), QStringList{QFileInfo(hiveFile).fileName()});
}

// Builds a main that runs the test slots without a GUI application.
QTEST_GUILESS_MAIN(tst_RegistryStore)
#include "tst_registrystore.moc"
