// The launcher's calls into the membership services, answered by our
// library beside the test program, configured through its content source in
// a private machine root.

#include "capstool.h"
#include "contentsourcefixture.h"
#include "membership/dmslibrary.h"
#include "membership/dmsobjectref.h"
#include "membership/membershipflag.h"
#include "membership/membershipservices.h"
#include "platform/registrykey.h"
#include "testroot.h"
#include "welcome/membershipstatus.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

using namespace Platform;
namespace Fixture = ContentSourceFixture;

namespace {

// The machine-hive keys holding each product's DisableDMSFeatures value; init removes both trees
// before every data row, so a row starts with neither key present.
const QString EditorKey = QStringLiteral("Software\\Velmor\\Ombrex Dravia\\9.0");
const QString VideoKey = QStringLiteral("Software\\Velmor\\Kinetra Dravia\\9.0");
// The specifier the caps tool registers when a row needs Kinetra installed, and that init removes
// again before the next row.
const QString KinetraSpecifier = QStringLiteral("kinetradravia-9.0");

// -1 leaves the value out.
void writeDisableFlag(const QString &key, int value)
{
    // A negative value returns before anything is created, so the key stays absent after init
    // removed it; the rows write 0, 1 or 2 as given.
    if (value < 0)
        return;
    RegistryKey opened;
    // A failing QCOMPARE here returns only from this helper; QTest still records the failure
    // against the calling test function.
    QCOMPARE(RegistryKey::create(Hive::LocalMachine, key, KeyAllAccess, &opened), long(RegSuccess));
    // Stored as a four-byte RegDword; the row "Editor 2 is not 1" writes 2 for the Editor, and
    // features then count as enabled.
    const uint32_t data = uint32_t(value);
    QCOMPARE(opened.setValue(QStringLiteral("DisableDMSFeatures"), RegDword, &data, sizeof data), long(RegSuccess));
}

} // namespace

// Most tests set the library's behaviour with Fixture::configure, call one membership service,
// then compare its result and the open and close lines the library logged.
class tst_MembershipServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void findsTheLibraryBesideTheProgram();
    void compatibility_data();
    void compatibility();
    void clientId_data();
    void clientId();
    void featuresDisabled_data();
    void featuresDisabled();
    void membershipStatus_data();
    void membershipStatus();
    void openContentManagerConfiguresIt();
    void openContentManagerFails_data();
    void openContentManagerFails();
    void shutDownContentManager();

private:
    // Lives as long as the test object, so every test function and data row shares this one root.
    TestRoot m_root;
};

void tst_MembershipServices::initTestCase()
{
    // Cleared so candidatePaths and every library load use the default search rather than an
    // override inherited from the environment.
    qunsetenv("DRAVIA_DMS_LIBRARY");
    // The user's locale, as the Organizer's settings keep it; the manager
    // is told it in lower case.
    RegistryKey organizer;
    // Written once for the run, because init does not remove it; openContentManagerConfiguresIt
    // expects this "fr_FR" to reach the manager as "locale fr_fr".
    QCOMPARE(RegistryKey::create(Hive::LocalMachine,
                                 QStringLiteral("Software\\Velmor\\Dravia Organizer\\9.0\\Organizer"), KeyAllAccess,
                                 &organizer),
             long(RegSuccess));
    // RegSz data is handed over as UTF-16 bytes, and the length passed below is their byte count.
    const QByteArray locale = utf16Data(QStringLiteral("fr_FR"));
    QCOMPARE(organizer.setValue(QStringLiteral("Locale"), RegSz, locale.constData(), uint32_t(locale.size())),
             long(RegSuccess));
}

void tst_MembershipServices::init()
{
    // init runs before each data row, so flags, the Kinetra registration and fixture state from
    // one row never reach the next.
    Fixture::clear();
    RegistryKey::removeTree(Hive::LocalMachine, EditorKey);
    RegistryKey::removeTree(Hive::LocalMachine, VideoKey);
    // Its result is ignored, because most rows never registered Kinetra.
    RunCapsTool({QStringLiteral("remove"), KinetraSpecifier}); // absent is fine
}

void tst_MembershipServices::findsTheLibraryBesideTheProgram()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/libdms.so");
    // Without the override the search list has two entries: the library beside the test binary
    // first, then the bare name.
    QCOMPARE(DMS::DmsLibrary::candidatePaths(), QStringList({beside, QStringLiteral("libdms.so")}));
    QVERIFY(Fixture::configure("compatible=0"));
    QVERIFY(!IsDMSLibraryCompatible()); // only our library can say that
    // The override replaces both defaults, leaving one entry; it is unset at once so later tests
    // load the library beside the program.
    qputenv("DRAVIA_DMS_LIBRARY", "/nowhere/libdms.so");
    QCOMPARE(DMS::DmsLibrary::candidatePaths(), QStringList({QStringLiteral("/nowhere/libdms.so")}));
    qunsetenv("DRAVIA_DMS_LIBRARY");
}

void tst_MembershipServices::compatibility_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("compatible");
    QTest::addColumn<bool>("interfaceOpened");

    // Only a check that succeeds and reports 0 gives false; no configuration, a failing check, a
    // failing "library" entry point or malformed text all count as compatible.
    QTest::newRow("no configuration") << QByteArray() << true << true;
    QTest::newRow("says compatible") << QByteArray("compatible=1") << true << true;
    QTest::newRow("succeeds with flag 0") << QByteArray("compatible=0") << false << true;
    QTest::newRow("check fails") << QByteArray("compatible=error") << true << true;
    QTest::newRow("entry point fails") << QByteArray("compatible=0\nfailEntryPoints=library") << true << false;
    // Failing "library2" and "content" leaves the "library" interface working, so its 0 still
    // makes the library incompatible.
    QTest::newRow("other entry points fail")
        << QByteArray("compatible=0\nfailEntryPoints=library2|content") << false << true;
    // The length drops only the literal's own terminator, so the bytes after the embedded nulls
    // stay in the configuration.
    static const char garbage[] = "\xff\xfe[[[\n=0\ncompatible\n\0\0garbage";
    QTest::newRow("malformed configuration") << QByteArray(garbage, sizeof garbage - 1) << true << true;
}

void tst_MembershipServices::compatibility()
{
    QFETCH(QByteArray, config);
    QFETCH(bool, compatible);
    QFETCH(bool, interfaceOpened);

    QVERIFY(Fixture::configure(config));
    QCOMPARE(IsDMSLibraryCompatible(), compatible);
    // The interface is released once it has answered.
    const QStringList expected = interfaceOpened ? QStringList{"open library", "close library"} : QStringList();
    QCOMPARE(Fixture::logLines(), expected);
}

void tst_MembershipServices::clientId_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("clientId");
    QTest::addColumn<QStringList>("log");

    // A handed-out id is closed before library2 itself, giving three log lines; with no id
    // configured, only library2's open and close appear.
    const QStringList handedOut = {"open library2", "close client-id", "close library2"};
    QTest::newRow("none configured") << QByteArray() << QString() << QStringList{"open library2", "close library2"};
    QTest::newRow("configured") << QByteArray("clientId=3f1c-77aa") << "3f1c-77aa" << handedOut;
    // An empty id still produces a handed-out object, and an empty QString compares equal to the
    // null QString expected here.
    QTest::newRow("configured empty") << QByteArray("clientId=") << QString() << handedOut;
    // The configured bytes are UTF-8, so the id must be decoded as UTF-8 and not as Latin-1.
    QTest::newRow("UTF-8") << QByteArray("clientId=Zo\xc3\xab") << QString::fromUtf8("Zo\xc3\xab") << handedOut;
    // When library2's entry point fails, the id is empty and nothing is logged at all.
    QTest::newRow("entry point fails") << QByteArray("clientId=3f1c\nfailEntryPoints=library2") << QString()
                                       << QStringList();
    // The client id does not depend on compatibility: a library reporting 0 still hands one out.
    QTest::newRow("incompatible still has one") << QByteArray("clientId=abc\ncompatible=0") << "abc" << handedOut;
}

void tst_MembershipServices::clientId()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, clientId);
    QFETCH(QStringList, log);

    QVERIFY(Fixture::configure(config));
    QCOMPARE(GetDMSClientId(), clientId);
    QCOMPARE(Fixture::logLines(), log);
}

void tst_MembershipServices::featuresDisabled_data()
{
    QTest::addColumn<int>("editorFlag");
    QTest::addColumn<int>("videoFlag");
    QTest::addColumn<bool>("kinetraInstalled");
    QTest::addColumn<bool>("disabled");

    // Disabled only when the Editor flag is exactly 1 and either Kinetra is absent or the video
    // flag is also 1. For example, 1, -1 with Kinetra gives false, while 1, 1 with Kinetra gives
    // true.
    QTest::newRow("no values") << -1 << -1 << false << false;
    QTest::newRow("Editor only, no Kinetra") << 1 << -1 << false << true;
    QTest::newRow("Editor only, Kinetra installed") << 1 << -1 << true << false;
    QTest::newRow("Editor 1, video 0, Kinetra installed") << 1 << 0 << true << false;
    QTest::newRow("both, no Kinetra") << 1 << 1 << false << true;
    QTest::newRow("both, Kinetra installed") << 1 << 1 << true << true;
    QTest::newRow("video only") << -1 << 1 << false << false;
    QTest::newRow("video only, Kinetra installed") << 0 << 1 << true << false;
    QTest::newRow("Editor 2 is not 1") << 2 << 1 << false << false;
}

void tst_MembershipServices::featuresDisabled()
{
    QFETCH(int, editorFlag);
    QFETCH(int, videoFlag);
    QFETCH(bool, kinetraInstalled);
    QFETCH(bool, disabled);

    writeDisableFlag(EditorKey, editorFlag);
    writeDisableFlag(VideoKey, videoFlag);
    // Registers Kinetra under /opt/kinetra; init removes the registration again.
    if (kinetraInstalled)
        QVERIFY(RunCapsTool(
            {QStringLiteral("register"), KinetraSpecifier, QStringLiteral("--exe"), QStringLiteral("/opt/kinetra")}));
    QCOMPARE(AreDMSFeaturesDisabled(), disabled);
}

void tst_MembershipServices::membershipStatus_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<int>("editorFlag");
    QTest::addColumn<bool>("updateRequired");
    QTest::addColumn<bool>("membershipOn");
    QTest::addColumn<QString>("clientId");

    // An update is required only when the library reports incompatible. Membership is off when the
    // library is incompatible or the Editor flag is 1, and a failing check or missing interfaces
    // leave it on.
    QTest::newRow("working library") << QByteArray() << -1 << false << true << QString();
    QTest::newRow("with a client id") << QByteArray("clientId=c-1") << -1 << false << true << "c-1";
    QTest::newRow("incompatible") << QByteArray("compatible=0") << -1 << true << false << QString();
    QTest::newRow("incompatible, switched off too")
        << QByteArray("compatible=0\nclientId=c-2") << 1 << true << false << "c-2";
    QTest::newRow("switched off") << QByteArray() << 1 << false << false << QString();
    QTest::newRow("check fails: compatible") << QByteArray("compatible=error") << -1 << false << true << QString();
    QTest::newRow("no library interface")
        << QByteArray("failEntryPoints=library|library2") << -1 << false << true << QString();
}

void tst_MembershipServices::membershipStatus()
{
    QFETCH(QByteArray, config);
    QFETCH(int, editorFlag);
    QFETCH(bool, updateRequired);
    QFETCH(bool, membershipOn);
    QFETCH(QString, clientId);

    QVERIFY(Fixture::configure(config));
    writeDisableFlag(EditorKey, editorFlag);
    // Seeded with the opposite of the expected value, so the final MembershipOn comparison passes
    // only if QueryMembershipStatus stored its own answer.
    SetMembershipOn(!membershipOn);
    const MembershipStatus status = QueryMembershipStatus();
    QCOMPARE(status.updateRequired, updateRequired);
    QCOMPARE(status.membershipOn, membershipOn);
    QCOMPARE(status.clientId, clientId);
    // Without a client id from the library, the effective id falls back to the built-in one.
    QCOMPARE(status.effectiveClientId(), clientId.isEmpty() ? MembershipStatus::builtInClientId() : clientId);
    QCOMPARE(MembershipOn(), membershipOn);
}

void tst_MembershipServices::openContentManagerConfiguresIt()
{
    QVERIFY(Fixture::configure({}));
    Dms::Object *manager = reinterpret_cast<Dms::Object *>(this); // must be overwritten
    QVERIFY(OpenContentManager(&manager));
    QVERIFY(manager);
    // The manager is configured in this order: product, the Organizer's locale lower-cased, then
    // the version.
    QCOMPARE(Fixture::logLines(), QStringList({"open content-manager", "product zav", "locale fr_fr", "version 9.0"}));
    // Releasing through ObjectRef's reset produces the close line checked next.
    DMS::ObjectRef(manager).reset();
    QCOMPARE(Fixture::logLines().last(), QString("close content-manager"));
    // A null out-parameter makes the call fail.
    QVERIFY(!OpenContentManager(nullptr));
}

void tst_MembershipServices::openContentManagerFails_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::newRow("entry point fails") << QByteArray("failEntryPoints=content");
    // These names are separated by commas and spaces rather than pipes, and the row still expects
    // the open to fail with nothing logged.
    QTest::newRow("every entry point fails") << QByteArray("failEntryPoints=library, library2, content");
}

void tst_MembershipServices::openContentManagerFails()
{
    QFETCH(QByteArray, config);
    QVERIFY(Fixture::configure(config));
    Dms::Object *manager = reinterpret_cast<Dms::Object *>(this);
    // On failure the out-parameter is set to null, not left holding the seeded value, and no
    // interface is opened.
    QVERIFY(!OpenContentManager(&manager));
    QCOMPARE(manager, nullptr);
    QCOMPARE(Fixture::logLines(), QStringList());
}

void tst_MembershipServices::shutDownContentManager()
{
    QVERIFY(Fixture::configure({}));
    // Opens a manager of its own just to shut the work down, then closes it.
    ShutDownContentManager();
    // Not configured: a manager only for stopping the work.
    QCOMPARE(Fixture::logLines(), QStringList({"open content-manager", "shutdown", "close content-manager"}));
    // When the content entry point fails, no manager is opened and no shutdown is sent.
    QVERIFY(Fixture::configure("failEntryPoints=content"));
    ShutDownContentManager();
    QCOMPARE(Fixture::logLines(), QStringList());
}

QTEST_GUILESS_MAIN(tst_MembershipServices)
#include "tst_membershipservices.moc"
