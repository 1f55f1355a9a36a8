/*
 * Tests NamedMutex across processes by starting the helper program in hold-mutex mode. That mode
 * prints "owned" or "busy" after one tryLock, then sleeps until killed or timed out. Ownership
 * belongs to the process: handles in one process share it, killing the holder frees it, and each
 * name maps to its own lock file under the test root. init gives every test a fresh root and a
 * fresh name, so tests never meet each other's locks.
 */
#include "platform/namedmutex.h"
#include "testroot.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QUuid>

using namespace Platform;

class tst_NamedMutex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void ownershipIsPerProcess();
    void anotherOwnerBlocksUntilItDies();
    void unlockLetsOthersIn();
    void namesMapToDistinctFiles();

private:
    bool startHolder(QProcess &holder, const QString &name);
    std::unique_ptr<TestRoot> m_root;
    QString m_name;
};

void tst_NamedMutex::init()
{
    m_root = std::make_unique<TestRoot>();
    // A random UUID suffix keeps names apart between tests and between runs.
    m_name = QStringLiteral("Welcome - Ombrex Dravia 9.0 ") + QUuid::createUuid().toString();
}

bool tst_NamedMutex::startHolder(QProcess &holder, const QString &name)
{
    holder.start(PLATFORM_HELPER, {"hold-mutex", name});
    // Waits up to ten seconds for the helper's first line. True only when the helper reports that
    // it took the lock.
    return holder.waitForReadyRead(10000) && holder.readLine().trimmed() == "owned";
}

void tst_NamedMutex::ownershipIsPerProcess()
{
    NamedMutex first(m_name);
    QVERIFY(first.isValid());
    QVERIFY(!first.isOwned());
    QVERIFY(first.tryLock());
    // A second handle in the owning process acquires it again at once.
    NamedMutex second(m_name);
    QVERIFY(second.isOwned());
    QVERIFY(second.tryLock());
    second.unlock();
    // Unlocking through the second handle leaves the first still owning the mutex.
    QVERIFY(first.isOwned());
}

void tst_NamedMutex::anotherOwnerBlocksUntilItDies()
{
    QProcess holder;
    // Kills the helper on any early return from a failed check, since otherwise it would sleep for
    // up to a minute.
    auto kill = qScopeGuard([&] {
        holder.kill();
        holder.waitForFinished();
    });
    QVERIFY(startHolder(holder, m_name));

    // TryToOwn attempts the lock during construction; the helper holds it, so the handle is valid
    // but not owned.
    NamedMutex mutex(m_name, NamedMutex::TryToOwn);
    QVERIFY(mutex.isValid());
    QVERIFY(!mutex.isOwned());
    QVERIFY(!mutex.tryLock());

    // An abandoned mutex counts as acquired.
    holder.kill();
    // Waiting for the exit makes sure the holder is gone before tryLock runs.
    holder.waitForFinished();
    QVERIFY(mutex.tryLock());

    // And now this process keeps others out.
    QProcess other;
    auto killOther = qScopeGuard([&] {
        other.kill();
        other.waitForFinished();
    });
    other.start(PLATFORM_HELPER, {"hold-mutex", m_name});
    QVERIFY(other.waitForReadyRead(10000));
    // The helper's single tryLock fails because this process now owns the mutex.
    QCOMPARE(other.readLine().trimmed(), QByteArray("busy"));
}

void tst_NamedMutex::unlockLetsOthersIn()
{
    {
        NamedMutex mutex(m_name, NamedMutex::TryToOwn);
        QVERIFY(mutex.isOwned());
        mutex.unlock();
        // The handle is destroyed at the closing brace, and the helper started afterwards must
        // then get the lock.
        QVERIFY(!mutex.isOwned());
    }
    QProcess holder;
    auto kill = qScopeGuard([&] {
        holder.kill();
        holder.waitForFinished();
    });
    QVERIFY(startHolder(holder, m_name));
}

void tst_NamedMutex::namesMapToDistinctFiles()
{
    // Names that read alike once unsafe characters are replaced stay apart;
    // names are case-sensitive.
    const QStringList names{"a/b", "a_b", "a\\b", "A_B", QString::fromUtf8("a✓b"), QString(300, 'x')};
    QSet<QString> files;
    for (const QString &name : names) {
        const QString path = NamedMutex::lockFilePath(name);
        QVERIFY(path.startsWith(m_root->path()));
        // No slash appears past the root and its next few characters, so each name becomes a
        // single file name within one folder.
        QVERIFY(!path.mid(m_root->path().size() + 5).contains('/'));
        // Even the 300-character name gives a file name under 255 characters.
        QVERIFY(QFileInfo(path).fileName().size() < 255);
        files.insert(path);
    }
    // All six names, including those differing only by case or by separator, give distinct paths.
    QCOMPARE(files.size(), names.size());
}

QTEST_GUILESS_MAIN(tst_NamedMutex)
#include "tst_namedmutex.moc"
