// The class members of "Confluo": questions about the own and other
// applications answered from the connector, the application scripts, and
// the URL objects.
#include "scriptfixture.h"
#include "testconnector.h"
#include "testroot.h"

#include "messaging/confluoconnector.h"
#include "messaging/script/appscriptloader.h"

#include <QDir>
#include <QFile>

using namespace ScObjects;

// Each slot runs on a fresh ScriptFixture made by init, over a connector of five installed
// records, with the launcher instance zavlauncher_2-9.0-en_us as the current context; cleanup
// undoes both and deletes the application-script folder.
class tst_ConfluoClass : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void ownApplication();
    void appSpecifierSelectsContext();
    void getSpecifier_data();
    void getSpecifier();
    void targetQueries_data();
    void targetQueries();
    void getTargets_data();
    void getTargets();
    void groups_data();
    void groups();
    void loadAppScript_data();
    void loadAppScript();
    void urlObject_data();
    void urlObject();

private:
    void writeScript(const QString &name, const QByteArray &text);

    TestRoot m_root;
    std::unique_ptr<ScriptFixture> m_fixture;
};

void tst_ConfluoClass::init()
{
    // Only editor 9.0 en_us carries a display name, both feature flags set to "1" and the group
    // "suite/9.0"; the 8.0 record has none of them, and the negative rows of targetQueries depend
    // on that.
    CFConnectorAppInfo editor9 = TestConnector::record("zaveditor-9.0-en_us", QStringLiteral("/opt/editor9"));
    editor9.values.insert("DisplayName", "Editor Nine");
    editor9.values.insert("SupportsSNTK", "1");
    editor9.values.insert("OMVDictionary", "1");
    editor9.groups.append("suite/9.0");
    CFConnectorAppInfo organizer = TestConnector::record("zavorganizer-9.0-en_us", QStringLiteral("/opt/org"));
    organizer.groups.append("suite/9.0");
    CFConnectorAppInfo own = TestConnector::record("zavlauncher-9.0-en_us", QStringLiteral("/opt/launcher"));
    own.values.insert("DisplayName", "Launcher");
    // Five records in all, exactly the list that the "all" row of getTargets expects after
    // sorting.
    auto connector = std::make_shared<TestConnector>(CFConnectorAppInfoList{
        editor9, TestConnector::record("zaveditor-8.0-en_us", QStringLiteral("/opt/editor8")),
        TestConnector::record("zaveditor-9.0-de_de", QStringLiteral("/opt/editor9de")), organizer, own});
    // Made current before the fixture exists; cleanup clears it only after the fixture is gone.
    ConfluoConnector::setCurrent(connector);
    m_fixture = std::make_unique<ScriptFixture>();
    QVERIFY(m_fixture->registered);
    // The "_2" after the name is the instance part: ownApplication expects appName "zavlauncher"
    // and appInstance "2" from this specifier.
    ConfluoContext::setCurrent(m_fixture->addContext("zavlauncher_2-9.0-en_us"));
}

void tst_ConfluoClass::cleanup()
{
    m_fixture.reset();
    ConfluoConnector::setCurrent(nullptr);
    // Without this, a file written by one loadAppScript row would remain for the next; the "none"
    // row would then find zaveditor.jsx from earlier rows.
    QDir(AppScriptLoader::folder()).removeRecursively();
}

void tst_ConfluoClass::ownApplication()
{
    // The six members joined by "|": the specifier splits into name "zavlauncher" without its
    // instance suffix, version "9.0", locale "en_us" and instance "2", and __version__ is expected
    // as "4.1.23".
    QCOMPARE(m_fixture->value(QStringLiteral("[Confluo.appSpecifier, Confluo.appName, Confluo.appVersion, "
                                             "Confluo.appLocale, Confluo.appInstance, Confluo.__version__].join('|')")),
             QStringLiteral("zavlauncher_2-9.0-en_us|zavlauncher|9.0|en_us|2|4.1.23"));
    // Writing appName is refused with engine error 25, the same code that headersReadAndWrite
    // expects for a read-only member.
    QCOMPARE(m_fixture->engine->evaluate(QStringLiteral("Confluo.appName = 'x'")).error, 25);
}

void tst_ConfluoClass::appSpecifierSelectsContext()
{
    // A second context; assigning appSpecifier switches the current context, and the mixed-case
    // 'Other-1.0' still selects "other-1.0".
    m_fixture->addContext("other-1.0");
    QCOMPARE(m_fixture->value(QStringLiteral("Confluo.appSpecifier = 'Other-1.0'; Confluo.appName")),
             QStringLiteral("other"));
    // A specifier that names no registered context makes the assignment fail and leaves the
    // previous selection current, as the next check reads back.
    const auto unknown = m_fixture->engine->evaluate(QStringLiteral("Confluo.appSpecifier = 'nobody-1.0'"));
    QVERIFY(unknown.error != 0);
    QCOMPARE(m_fixture->value(QStringLiteral("Confluo.appSpecifier")), QStringLiteral("other-1.0"));
}

// A bare name picks the installed 9.0 en_us over 8.0 and de_de; a second number chooses another
// installed version, 0 keeps the given one, and an uninstalled one gives null; a third argument
// replaces the locale; an unknown name comes back lower-cased; an empty name gives null.
void tst_ConfluoClass::getSpecifier_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("result");

    QTest::newRow("name only resolves") << QStringLiteral("'zaveditor'") << QStringLiteral("zaveditor-9.0-en_us");
    QTest::newRow("version kept") << QStringLiteral("'zaveditor-8.0'") << QStringLiteral("zaveditor-8.0-en_us");
    QTest::newRow("zero keeps version") << QStringLiteral("'zaveditor-8.0', 0")
                                        << QStringLiteral("zaveditor-8.0-en_us");
    QTest::newRow("other installed version")
        << QStringLiteral("'zaveditor-8.0-en_us', 9") << QStringLiteral("zaveditor-9.0-en_us");
    QTest::newRow("version not installed") << QStringLiteral("'zaveditor-9.0-en_us', 7") << QStringLiteral("null");
    QTest::newRow("locale replaced") << QStringLiteral("'zaveditor-9.0-en_us', 0, 'de_de'")
                                     << QStringLiteral("zaveditor-9.0-de_de");
    QTest::newRow("not installed stays") << QStringLiteral("'Nothing-2.0'") << QStringLiteral("nothing-2.0");
    QTest::newRow("no name") << QStringLiteral("''") << QStringLiteral("null");
}

void tst_ConfluoClass::getSpecifier()
{
    QFETCH(QString, arguments);
    QFETCH(QString, result);
    // String() turns a null result into the text "null" that the rows compare with.
    QCOMPARE(m_fixture->value(QStringLiteral("String(Confluo.getSpecifier(%1))").arg(arguments)), result);
}

// Each call gets the prefix "Confluo." in targetQueries; an unknown target gives empty text for
// names and paths and false for flags, and a call without an argument asks about the own
// application.
void tst_ConfluoClass::targetQueries_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("result");

    QTest::newRow("display name") << QStringLiteral("getDisplayName('zaveditor-9.0')") << QStringLiteral("Editor Nine");
    QTest::newRow("own display name") << QStringLiteral("getDisplayName()") << QStringLiteral("Launcher");
    QTest::newRow("unknown display name") << QStringLiteral("getDisplayName('nobody-1.0')") << QString();
    QTest::newRow("app path") << QStringLiteral("getAppPath('zaveditor-8.0')") << QStringLiteral("/opt/editor8");
    QTest::newRow("unknown app path") << QStringLiteral("getAppPath('nobody-1.0')") << QString();
    QTest::newRow("installed") << QStringLiteral("isInstalled('zavorganizer')") << QStringLiteral("true");
    QTest::newRow("not installed") << QStringLiteral("isInstalled('nobody-1.0')") << QStringLiteral("false");
    QTest::newRow("sntk") << QStringLiteral("supportsSNTK('zaveditor-9.0')") << QStringLiteral("true");
    QTest::newRow("no sntk") << QStringLiteral("supportsSNTK('zaveditor-8.0')") << QStringLiteral("false");
    QTest::newRow("unknown sntk") << QStringLiteral("supportsSNTK('nobody-1.0')") << QStringLiteral("false");
    QTest::newRow("omv") << QStringLiteral("getOMVDictionaryType('zaveditor-9.0')") << QStringLiteral("true");
    QTest::newRow("no omv") << QStringLiteral("getOMVDictionaryType('zaveditor-8.0')") << QStringLiteral("false");
    QTest::newRow("unknown omv") << QStringLiteral("getOMVDictionaryType('nobody')") << QStringLiteral("false");
    QTest::newRow("unknown not running") << QStringLiteral("isRunning('nobody-1.0')") << QStringLiteral("false");
    QTest::newRow("own runs") << QStringLiteral("isRunning()") << QStringLiteral("true");
    QTest::newRow("wrong type") << QStringLiteral("isRunning(5)") << QStringLiteral("<error>");
}

void tst_ConfluoClass::targetQueries()
{
    QFETCH(QString, call);
    QFETCH(QString, result);
    QCOMPARE(m_fixture->value(QStringLiteral("Confluo.") + call), result);
}

void tst_ConfluoClass::getTargets_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("result");

    // No argument lists every installed record; the slot's script sorts the array before joining,
    // so the returned order does not matter.
    QTest::newRow("all") << QString()
                         << QStringLiteral("zaveditor-8.0-en_us,zaveditor-9.0-de_de,zaveditor-9.0-en_us,"
                                           "zavlauncher-9.0-en_us,zavorganizer-9.0-en_us");
    QTest::newRow("version") << QStringLiteral("8") << QStringLiteral("zaveditor-8.0-en_us");
    // A version of 0 sets no version limit, so the locale alone selects the German editor.
    QTest::newRow("locale") << QStringLiteral("0, 'de_de'") << QStringLiteral("zaveditor-9.0-de_de");
    QTest::newRow("none") << QStringLiteral("3") << QString();
}

void tst_ConfluoClass::getTargets()
{
    QFETCH(QString, arguments);
    QFETCH(QString, result);
    QCOMPARE(
        m_fixture->value(
            QStringLiteral("var t = Confluo.getTargets(%1); Array.isArray(t) ? t.sort().join() : 'x'").arg(arguments)),
        result);
}

// These rows run against the GroupConnector of groups(), whose single group "suite" at 9.0 holds
// editor and organizer 9.0 en_us. Version "8.0" finds no group, the launcher is no member, and
// getPreferredApp resolves its second argument whether or not the first is in the group, giving
// empty text for an unknown one.
void tst_ConfluoClass::groups_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("result");

    QTest::newRow("group of member") << QStringLiteral("getGroupForSpecifier('zaveditor-9.0', '9.0')")
                                     << QStringLiteral("suite");
    QTest::newRow("group of other version")
        << QStringLiteral("getGroupForSpecifier('zaveditor-9.0', '8.0')") << QString();
    QTest::newRow("member of group") << QStringLiteral("getSpecifierForGroup('zavorganizer', 'suite', '9.0')")
                                     << QStringLiteral("zavorganizer-9.0-en_us");
    QTest::newRow("no such member") << QStringLiteral("getSpecifierForGroup('zavlauncher', 'suite', '9.0')")
                                    << QString();
    QTest::newRow("preferred in group") << QStringLiteral("getPreferredApp('zaveditor-9.0', 'zavorganizer', 'suite')")
                                        << QStringLiteral("zavorganizer-9.0-en_us");
    QTest::newRow("preferred outside group")
        << QStringLiteral("getPreferredApp('zavlauncher', 'zaveditor-8.0', 'suite')")
        << QStringLiteral("zaveditor-8.0-en_us");
    QTest::newRow("preferred unknown") << QStringLiteral("getPreferredApp('zavlauncher', 'nobody', 'suite')")
                                       << QString();
}

void tst_ConfluoClass::groups()
{
    QFETCH(QString, call);
    QFETCH(QString, result);
    // A connector whose refresh copies the records of whichever connector is current and adds one
    // group to them.
    struct GroupConnector : TestConnector
    {
        using TestConnector::TestConnector;
        bool refresh() override
        {
            CFConnectorAppInfoList records = ConfluoConnector::current()->appInfos();
            setCache(records, {CFConnectorGroup{"suite", "9.0", {"zaveditor-9.0-en_us", "zavorganizer-9.0-en_us"}}});
            return true;
        }
    };
    auto withGroups = std::make_shared<GroupConnector>();
    // Runs before setCurrent, so current() inside refresh is still init's connector and its five
    // records are copied rather than this connector's own.
    withGroups->refresh();
    ConfluoConnector::setCurrent(withGroups);
    QCOMPARE(m_fixture->value(QStringLiteral("Confluo.") + call), result);
}

// On failure, QVERIFY in this void helper returns only from the helper; the file is closed when it
// goes out of scope.
void tst_ConfluoClass::writeScript(const QString &name, const QByteArray &text)
{
    QVERIFY(QDir().mkpath(AppScriptLoader::folder()));
    QFile file(QDir(AppScriptLoader::folder()).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Files are written into the script folder; target is the argument, where empty means a call
// without one. The rows expect the full specifier before the bare name and ".jsx" before
// ".jsxbin". A file for another application, a script with a syntax error, and a target containing
// ".." all give false with nothing run.
void tst_ConfluoClass::loadAppScript_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("result");

    QTest::newRow("full specifier first")
        << QStringList{"zaveditor-9.0-en_us.jsx", "zaveditor.jsx"} << QStringLiteral("zaveditor")
        << QStringLiteral("true zaveditor-9.0-en_us.jsx");
    QTest::newRow("jsx before jsxbin") << QStringList{"zaveditor-9.0.jsxbin", "zaveditor-9.0.jsx"}
                                       << QStringLiteral("zaveditor-9.0") << QStringLiteral("true zaveditor-9.0.jsx");
    QTest::newRow("bare name") << QStringList{"zaveditor.jsxbin"} << QStringLiteral("zaveditor-9.0")
                               << QStringLiteral("true zaveditor.jsxbin");
    QTest::newRow("own application") << QStringList{"zavlauncher.jsx"} << QString()
                                     << QStringLiteral("true zavlauncher.jsx");
    QTest::newRow("none") << QStringList{"zavorganizer.jsx"} << QStringLiteral("zaveditor")
                          << QStringLiteral("false none");
    QTest::newRow("failing script") << QStringList{"broken:zaveditor.jsx"} << QStringLiteral("zaveditor")
                                    << QStringLiteral("false none");
    QTest::newRow("no climbing out") << QStringList{} << QStringLiteral("../../etc/passwd")
                                     << QStringLiteral("false none");
}

void tst_ConfluoClass::loadAppScript()
{
    QFETCH(QStringList, files);
    QFETCH(QString, target);
    QFETCH(QString, result);

    for (QString name : files) {
        const bool broken = name.startsWith(QLatin1String("broken:"));
        name.remove(QLatin1String("broken:"));
        // A file marked "broken:" gets a syntax error; any other sets loaded to its own file name,
        // so the result says which file ran.
        writeScript(name, broken ? QByteArray("loaded = (;") : "loaded = '" + name.toUtf8() + "';");
    }
    const QString call = target.isEmpty() ? QStringLiteral("Confluo.loadAppScript()")
                                          : QStringLiteral("Confluo.loadAppScript('%1')").arg(target);
    // loaded starts as 'none', so a call that runs no script leaves it; the first row, for
    // example, yields "true zaveditor-9.0-en_us.jsx".
    QCOMPARE(m_fixture->value(QStringLiteral("var loaded = 'none'; var ok = %1; ok + ' ' + loaded").arg(call)), result);
}

void tst_ConfluoClass::urlObject_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("parts");

    // Ten parts in the order the script lists them. The full URL reports ";type=x" as parameter
    // and host plus port as location; without a port, port is 0 and location is the host alone;
    // without a scheme the path is kept but valid is false; port 99999, above the 16-bit range,
    // leaves every part empty and port 0.
    QTest::newRow("full") << QStringLiteral("http://ann@example.com:8080/a/b;type=x?q=1#top")
                          << QStringLiteral("http|example.com|8080|ann|/a/b|type=x|q=1|top|example.com:8080|true");
    QTest::newRow("no port") << QStringLiteral("https://example.com/")
                             << QStringLiteral("https|example.com|0||/||||example.com|true");
    QTest::newRow("no scheme") << QStringLiteral("just/a/path") << QStringLiteral("||0||just/a/path|||||false");
    QTest::newRow("bad port") << QStringLiteral("http://h:99999/") << QStringLiteral("||0|||||||false");
}

void tst_ConfluoClass::urlObject()
{
    QFETCH(QString, url);
    QFETCH(QString, parts);
    const QString script
        = QStringLiteral(
              "var u = new URLObject('%1'); ['scheme','host','port','user','path','parameter','query','fragment',"
              "'location','valid'].map(function (k) { return u[k]; }).join('|')")
              .arg(url);
    QCOMPARE(m_fixture->value(script), parts);
}

QTEST_GUILESS_MAIN(tst_ConfluoClass)
#include "tst_confluoclass.moc"
