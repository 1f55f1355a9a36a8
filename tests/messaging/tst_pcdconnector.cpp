// The connector over the product configuration store: records, groups,
// resolution, and what a launch starts.
#include "testroot.h"

#include "capsstore.h"
#include "messaging/confluocontext.h"
#include "messaging/pcdconnector.h"
#include "messaging/pcdlibrary.h"
#include "messaging/shelltoolwrapper.h"

#include <QProcess>
#include <QTest>

using namespace ScObjects;

// Each test builds a fresh PCDConnector over a store filled once in initTestCase() and calls
// refresh() before querying it, so records registered later in a test are seen only by connectors
// made after the registration.
class tst_PCDConnector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void resolve_data();
    void resolve();
    void recordsAndGroups();
    void missingStoreMeansNothingInstalled();
    void launchCommandLine_data();
    void launchCommandLine();
    void shellToolGetsWrapper();

private:
    void registerRecord(const QString &specifier, const QMap<QString, QString> &values);
    QString writeScript(const QString &name, const QByteArray &text);

    TestRoot m_root;
    // The store the records are written to; connectors built in the tests read it after refresh().
    CapsStore m_store{CapsStore::machineRoot()};
    // A context owned by this test; it is registered and made current for the whole run and
    // unregistered in cleanupTestCase().
    std::shared_ptr<ConfluoContext> m_own;
};

// Writes each pair into the domain "/velmor/confluo/<specifier>/"; a failed QCOMPARE records the
// failure and returns from this helper only.
void tst_PCDConnector::registerRecord(const QString &specifier, const QMap<QString, QString> &values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        QCOMPARE(m_store.setValue("/velmor/confluo/" + specifier + '/', it.key(), it.value()), CAPS_OK);
}

// Writes an owner-only executable file under the test root; the path is returned even when the
// open fails, so no error surfaces here.
QString tst_PCDConnector::writeScript(const QString &name, const QByteArray &text)
{
    const QString path = m_root.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return path;
}

// Registers two versions of the editor and two locales of 9.0, an organizer that redirects to the
// unregistered "ghost-1.0", and a group with one registered and one unregistered member;
// validate() later reports exactly those two dangling names.
void tst_PCDConnector::initTestCase()
{
    PCDLibrary::setLibraryFolder(QCoreApplication::applicationDirPath());
    QVERIFY(m_store.create());
    registerRecord("zaveditor-8.0-en_us", {{"ExecutablePath", "/opt/e8/editor"}});
    registerRecord("zaveditor-9.0-en_us", {{"ExecutablePath", "/opt/e9/editor"}, {"DisplayName", "Editor"}});
    registerRecord("zaveditor-9.0-de_de", {{"ExecutablePath", "/opt/e9de/editor"}});
    registerRecord("zavorganizer-9.0",
                   {{"ExecutablePath", "/opt/o9/bin"},
                    {"ExecutableBasename", "organizer"},
                    {"RedirectTo", "ghost-1.0"},
                    {"MessageDigest", "1"}});
    // A group member is stored as a value in the group's domain, with the member specifier as both
    // key and value.
    const QString groupDomain = "/velmor/confluo/groups/suite/9.0/";
    QCOMPARE(m_store.setValue(groupDomain, "zaveditor-9.0-en_us", "zaveditor-9.0-en_us"), CAPS_OK);
    QCOMPARE(m_store.setValue(groupDomain, "missing-9.0", "missing-9.0"), CAPS_OK);
    m_own = std::make_shared<ConfluoContext>("pcdtest-1.0");
    ConfluoContext::registerContext(m_own);
    ConfluoContext::setCurrent(m_own);
}

void tst_PCDConnector::cleanupTestCase()
{
    ConfluoContext::unregisterContext(m_own.get());
}

// A bare name, with case ignored, resolves to the highest version and, among its locales, to
// de_de; a given version or locale narrows the match; an instance, an unknown version or an
// unregistered name comes back unchanged.
void tst_PCDConnector::resolve_data()
{
    QTest::addColumn<QByteArray>("asked");
    QTest::addColumn<QByteArray>("resolved");
    QTest::newRow("name only: highest version") << QByteArray("ZavEditor") << QByteArray("zaveditor-9.0-de_de");
    QTest::newRow("version given") << QByteArray("zaveditor-8.0") << QByteArray("zaveditor-8.0-en_us");
    QTest::newRow("locale given") << QByteArray("zaveditor-en_us") << QByteArray("zaveditor-9.0-en_us");
    QTest::newRow("instance kept") << QByteArray("zaveditor_2-9.0-en_us") << QByteArray("zaveditor_2-9.0-en_us");
    QTest::newRow("unknown version") << QByteArray("zaveditor-7.0") << QByteArray("zaveditor-7.0");
    QTest::newRow("not installed") << QByteArray("nothing-1.0") << QByteArray("nothing-1.0");
}

void tst_PCDConnector::resolve()
{
    QFETCH(QByteArray, asked);
    QFETCH(QByteArray, resolved);
    PCDConnector connector;
    QVERIFY(connector.refresh());
    QCOMPARE(connector.resolve(asked), resolved);
}

// For zavorganizer, ExecutablePath "/opt/o9/bin" with ExecutableBasename "organizer" gives
// "/opt/o9/organizer": the last path part is replaced by the base name.
void tst_PCDConnector::recordsAndGroups()
{
    PCDConnector connector;
    QVERIFY(connector.refresh());
    QCOMPARE(connector.name(), QByteArray("default (pcd, store)"));
    QVERIFY(connector.isInstalled("zaveditor-9.0-en_us"));
    QCOMPARE(connector.getDisplayName("zaveditor-9.0-en_us"), QByteArray("Editor"));
    QCOMPARE(connector.getAppPath("zaveditor-8.0"), QByteArray("/opt/e8/editor"));
    // Composed from the base name, with no extension on this platform.
    QCOMPARE(connector.getAppPath("zavorganizer-9.0"), QByteArray("/opt/o9/organizer"));
    QVERIFY(connector.getMessageDigest("zavorganizer-9.0"));
    // Only MessageDigest was set on this record, and authentication stays off.
    QVERIFY(!connector.getMessageAuthentication("zavorganizer-9.0"));
    QCOMPARE(connector.findAppInfo("zaveditor-9.0-en_us")->groups, QList<QByteArray>{"suite/9.0"});
    // Lists one line per missing record, the group member first and then the RedirectTo target.
    QCOMPARE(connector.validate(),
             QByteArray("ConfluoConnector validation failed: Can't find app info for 'missing-9.0'\n"
                        "ConfluoConnector validation failed: Can't find app info for 'ghost-1.0'\n"));
}

// While this second, empty root lives, refresh() fails, no records are listed and nothing
// launches; the block ends it before the shared root is used again.
void tst_PCDConnector::missingStoreMeansNothingInstalled()
{
    {
        const TestRoot empty; // a machine where nothing was ever registered
        PCDConnector connector;
        QVERIFY(!connector.refresh());
        QVERIFY(connector.appInfos().isEmpty());
        QVERIFY(!connector.isInstalled("zaveditor-9.0-en_us"));
        QVERIFY(!connector.launchTarget("zaveditor-9.0-en_us", {}, true));
    }
    // Points DRAVIA_ROOT at the shared root before the launch tests, which Qt Test runs after this
    // one in declaration order.
    qputenv("DRAVIA_ROOT", m_root.path().toUtf8());
}

// The connector adds "-specifier" and "-nostartupscreen", an instance suffix "_3" adds "-instance
// 3", the quotes around "a b" are removed, and "-noparam" makes it pass no arguments at all.
void tst_PCDConnector::launchCommandLine_data()
{
    QTest::addColumn<QByteArray>("specifier");
    QTest::addColumn<QByteArray>("params");
    QTest::addColumn<QByteArray>("arguments");
    QTest::newRow("plain") << QByteArray("argsapp-1.0") << QByteArray()
                           << QByteArray("-specifier argsapp-1.0 -nostartupscreen");
    QTest::newRow("instance and parameters") << QByteArray("argsapp_3-1.0") << QByteArray("-open \"a b\"")
                                             << QByteArray("-specifier argsapp_3-1.0 -nostartupscreen -instance 3 "
                                                           "-open a b");
    QTest::newRow("noparam") << QByteArray("argsapp-1.0") << QByteArray("-noparam") << QByteArray();
}

void tst_PCDConnector::launchCommandLine()
{
    QFETCH(QByteArray, specifier);
    QFETCH(QByteArray, params);
    QFETCH(QByteArray, arguments);
    const QString out = m_root.filePath("args.txt");
    QFile::remove(out);
    // The script writes to a temporary file and renames it, so the waiting check below never reads
    // a half-written args.txt.
    const QString app = writeScript("argsapp",
                                    "#!/bin/sh\necho \"$@\" > '" + out.toUtf8() + ".tmp' && mv '" + out.toUtf8()
                                        + ".tmp' '" + out.toUtf8() + "'\n");
    // Registered before the connector is built, so its refresh() sees the new record.
    registerRecord("argsapp-1.0", {{"ExecutablePath", app}});
    PCDConnector connector;
    connector.refresh();
    QVERIFY(connector.launchTarget(specifier, params, true));
    // The script runs on its own, so the test polls for up to 10 s for its output.
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(out); }, 10000));
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().trimmed(), arguments);
}

// A record with IsShellTool set makes getAppPath return a wrapper's path for the tool rather than
// the tool itself.
void tst_PCDConnector::shellToolGetsWrapper()
{
    const QString out = m_root.filePath("tool.txt");
    const QString tool = writeScript("mytool.bin", "#!/bin/sh\necho \"$#:$1:$9\" > '" + out.toUtf8() + "'\n");
    registerRecord("shelltool-1.0", {{"ExecutablePath", tool}, {"IsShellTool", "1"}});
    PCDConnector connector;
    connector.refresh();
    const QString wrapper = ShellToolWrapper::wrapperPath(tool);
    QCOMPARE(connector.getAppPath("shelltool-1.0"), wrapper.toUtf8());
    QVERIFY(QFileInfo(wrapper).isExecutable());
    QProcess run;
    // With eleven arguments the tool prints "9:a:nine", showing that the wrapper passes on only
    // the first nine, in order.
    run.start(wrapper, {"a", "2", "3", "4", "5", "6", "7", "8", "nine", "ten", "eleven"});
    QVERIFY(run.waitForFinished(10000));
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().trimmed(), QByteArray("9:a:nine"));
}

QTEST_GUILESS_MAIN(tst_PCDConnector)
#include "tst_pcdconnector.moc"
