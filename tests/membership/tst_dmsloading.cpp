// Loading the membership library. A library that loaded stays for the rest
// of the process, so these steps run in their order, each starting from
// what the one before left: no library, a library unloaded after a failed
// open, many threads at once, a content manager that keeps it loaded.

#include "contentsourcefixture.h"
#include "membership/dmslibrary.h"
#include "membership/dmsobjectref.h"
#include "membership/membershipservices.h"
#include "testroot.h"
#include "welcome/membershipstatus.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace Fixture = ContentSourceFixture;
using DMS::DmsLibrary;

namespace {

bool mapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(QFileInfo(QStringLiteral(DMS_LIBRARY)).canonicalFilePath().toUtf8());
}

Dms::Object *notNull()
{
    static Dms::Object object{nullptr};
    return &object;
}

// Runs work on `threads` threads `rounds` times each; the number of rounds
// in which work answered false. Plain threads: their joins are visible to
// the thread sanitizer, which does not see into Qt.
int runConcurrently(int threads, int rounds, const std::function<bool()> &work)
{
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < rounds; ++i) {
                if (!work())
                    ++failures;
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    return failures;
}

} // namespace

class tst_DmsLoading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void absentLibrary();
    void failedOpenUnloadsTheLibrary();
    void threadsShareTheLibrary();
    void livingManagerKeepsTheLibrary();

private:
    TestRoot m_root;
};

void tst_DmsLoading::initTestCase()
{
    qputenv("DRAVIA_DMS_LIBRARY", m_root.filePath(QStringLiteral("missing/libdms.so")).toUtf8());
    // Even with our library beside the program, the override decides.
    QVERIFY(QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/libdms.so")));
}

void tst_DmsLoading::absentLibrary()
{
    QVERIFY(!mapped());
    QVERIFY(IsDMSLibraryCompatible());
    QCOMPARE(GetDMSClientId(), QString());
    Dms::Object *manager = notNull();
    QVERIFY(!OpenContentManager(&manager));
    QCOMPARE(manager, nullptr);
    ShutDownContentManager();
    const MembershipStatus status = QueryMembershipStatus();
    QVERIFY(!status.updateRequired);
    QVERIFY(status.membershipOn);
    QCOMPARE(status.clientId, QString());
    QVERIFY(!DmsLibrary::instance().isLoaded());
    QVERIFY(!mapped());
}

void tst_DmsLoading::failedOpenUnloadsTheLibrary()
{
    qputenv("DRAVIA_DMS_LIBRARY", DMS_LIBRARY);
    QVERIFY(Fixture::configure("failEntryPoints=content\nclientId=c-9"));
    Dms::Object *manager = notNull();
    QVERIFY(!OpenContentManager(&manager));
    QCOMPARE(manager, nullptr);
    QVERIFY(!DmsLibrary::instance().isLoaded());
    QVERIFY(!mapped());
    // The next call loads it again; other failures leave it loaded.
    QCOMPARE(GetDMSClientId(), QString("c-9"));
    QVERIFY(Fixture::configure("failEntryPoints=library|library2"));
    QVERIFY(IsDMSLibraryCompatible());
    QCOMPARE(GetDMSClientId(), QString());
    QVERIFY(DmsLibrary::instance().isLoaded());
    QVERIFY(mapped());
}

void tst_DmsLoading::threadsShareTheLibrary()
{
    // Failing opens unload the library whenever nobody else is in it: the
    // other threads' calls must never run in an unloaded library.
    QVERIFY(Fixture::writeFile(QStringLiteral("dms.ini"), "clientId=c-7\nfailEntryPoints=content\n"));
    std::atomic<int> round{0};
    const int failed = runConcurrently(4, 150, [&round] {
        Dms::Object *manager = nullptr;
        if (++round % 3 == 0)
            return !OpenContentManager(&manager) && !manager;
        return IsDMSLibraryCompatible() && GetDMSClientId() == QLatin1String("c-7");
    });
    QCOMPARE(failed, 0);

    QVERIFY(Fixture::writeFile(QStringLiteral("dms.ini"), "clientId=c-7\n"));
    const int failedOpens = runConcurrently(4, 100, [] {
        Dms::Object *manager = nullptr;
        if (!OpenContentManager(&manager))
            return false;
        DMS::ObjectRef owned(manager);
        return GetDMSClientId() == QLatin1String("c-7");
    });
    QCOMPARE(failedOpens, 0);
    QVERIFY(DmsLibrary::instance().isLoaded());
}

void tst_DmsLoading::livingManagerKeepsTheLibrary()
{
    QVERIFY(Fixture::configure({}));
    Dms::Object *manager = nullptr;
    QVERIFY(OpenContentManager(&manager));
    DMS::ObjectRef owned(manager);
    QVERIFY(Fixture::configure("failEntryPoints=content"));
    Dms::Object *second = notNull();
    QVERIFY(!OpenContentManager(&second));
    QCOMPARE(second, nullptr);
    QVERIFY(DmsLibrary::instance().isLoaded());
    QVERIFY(mapped());
    QFile::remove(Fixture::folder() + QStringLiteral("/dms.log"));
    // The first manager still works.
    QCOMPARE(Dms::call<Dms::ShutDownFn>(owned.get(), Dms::ShutDownSlot), Dms::Ok);
    owned.reset();
    QCOMPARE(Fixture::logLines(), QStringList({"shutdown", "close content-manager"}));
}

QTEST_GUILESS_MAIN(tst_DmsLoading)
#include "tst_dmsloading.moc"
