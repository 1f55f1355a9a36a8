/*
 * Checks the settings layer against a fresh TestRoot for each test. It covers the registry paths
 * built from the product version, the start-up app value, the per-install unique id, the installed
 * locale, the product data folders, the launch count kept in an ini file and the editor's install
 * path. Tests set up their input through RegistryKey, PtSettings or the ini helpers, call the
 * function under test, then read back what was stored. hiveBytes takes a byte snapshot of the
 * current-user hive file, so a test can prove that a call wrote nothing.
 */
#include "platform/registrykey.h"
#include "platform/registrystore.h"
#include "settings/inifile.h"
#include "settings/installinfo.h"
#include "settings/productinfo.h"
#include "settings/ptsettings.h"
#include "settings/startupapp.h"
#include "testroot.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Platform;

class tst_SettingsStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void versionFormsThePaths();
    void startupAppRoundTrip();
    void startupAppStoredOtherwise_data();
    void startupAppStoredOtherwise();
    void uniqueInstallId();
    void installedLocale_data();
    void installedLocale();
    void productDataFolder_data();
    void productDataFolder();
    void launchCount_data();
    void launchCount();
    void editorInstallPath();

private:
    QByteArray hiveBytes(Hive hive) const;
    // Rebuilt by init() before every test function, so hives, ini files and folders never carry
    // over from one test to the next; expected paths are built from its path().
    std::unique_ptr<TestRoot> m_root;
};

void tst_SettingsStore::init()
{
    // The old root is destroyed before the new one is made, so the two never exist at the same
    // time.
    m_root.reset();
    m_root = std::make_unique<TestRoot>();
}

QByteArray tst_SettingsStore::hiveBytes(Hive hive) const
{
    QFile file(hiveFile(hive));
    // A missing or unreadable hive file gives an empty array, so a before/after comparison still
    // works when nothing has been stored yet.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_SettingsStore::versionFormsThePaths()
{
    QCOMPARE(ProductInfo::ProductVersionText(), QString(EXPECTED_VERSION));
    QCOMPARE(ProductInfo::ProductMajorMinor(), QString(EXPECTED_MAJOR_MINOR));
    const QString mm = EXPECTED_MAJOR_MINOR;
    QCOMPARE(ProductInfo::CommonSettingsPath(), "Software\\Velmor\\Dravia Organizer\\" + mm + "\\Common\\settings");
    QCOMPARE(ProductInfo::OrganizerSettingsPath(), "Software\\Velmor\\Dravia Organizer\\" + mm + "\\Organizer");
    QCOMPARE(ProductInfo::EditorKeyPath(), "Software\\Velmor\\Ombrex Dravia\\" + mm);
    QCOMPARE(ProductInfo::VideoProductVersionKeyPath(), "Software\\Velmor\\Kinetra Dravia\\" + mm);
    // These two keep the fixed version whatever the executable's.
    QCOMPARE(ProductInfo::WelcomeScreenSettingsPath(), QString("software\\velmor\\ombrex dravia\\9.0\\WelcomeScreen"));
    QCOMPARE(ProductInfo::FirstLaunchPath(), QString("SOFTWARE\\Velmor\\Dravia Organizer\\9.0\\FirstLaunch"));
}

void tst_SettingsStore::startupAppRoundTrip()
{
    uint32_t value = StartupWelcomeScreen;
    // With nothing stored, the read reports false and leaves the caller's default in place.
    QVERIFY(!ReadStartupApp(&value));
    QCOMPARE(value, uint32_t(StartupWelcomeScreen));

    QVERIFY(WriteStartupApp(StartupEditor));
    QVERIFY(ReadStartupApp(&value));
    QCOMPARE(value, uint32_t(StartupEditor));

    // The hive is loaded directly so the stored form is checked as well as the round trip:
    // StartupEditor lands as a DWORD of 1 in the common settings key.
    RegistryHive hive;
    QCOMPARE(RegistryStore::load(Hive::CurrentUser, &hive), RegistryStore::Result::Ok);
    const RegistryValue *stored = hive.value(
        QStringLiteral("Software\\Velmor\\Dravia Organizer\\%1\\Common\\settings").arg(EXPECTED_MAJOR_MINOR),
        "STARTUP_APP");
    QVERIFY(stored);
    QCOMPARE(*stored, RegistryValue::fromDword("STARTUP_APP", 1));
}

void tst_SettingsStore::startupAppStoredOtherwise_data()
{
    QTest::addColumn<RegistryValue>("stored");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<uint32_t>("expected");
    // Start-up reads into its value of 2; the raw bytes land on top of it.
    QTest::newRow("text \"1\" is its four raw bytes") << RegistryValue::fromString("STARTUP_APP", "1") << true << 0x31u;
    // The empty string is just its two-byte terminator; it zeroes the low half of 2, leaving 0.
    QTest::newRow("empty text replaces two bytes") << RegistryValue::fromString("STARTUP_APP", "") << true << 0u;
    // "12" plus its terminator is six bytes, more than the four-byte value, so the read fails and
    // the start value 2 stays.
    QTest::newRow("longer text does not fit") << RegistryValue::fromString("STARTUP_APP", "12") << false << 2u;
    // One byte overwrites only the lowest byte of 2, giving 1.
    QTest::newRow("one byte of binary") << RegistryValue{"STARTUP_APP", RegBinary, "\x01"} << true << 0x01u;
    QTest::newRow("qword does not fit") << RegistryValue::fromQword("STARTUP_APP", 1) << false << 2u;
    // The read passes 7 through and reports success, so callers can see values outside the named
    // start-up choices.
    QTest::newRow("out-of-range dword") << RegistryValue::fromDword("STARTUP_APP", 7) << true << 7u;
}

void tst_SettingsStore::startupAppStoredOtherwise()
{
    QFETCH(RegistryValue, stored);
    QFETCH(bool, readable);
    QFETCH(uint32_t, expected);
    RegistryKey key;
    QCOMPARE(RegistryKey::create(Hive::CurrentUser, ProductInfo::CommonSettingsPath(), KeyWrite, &key),
             long(RegSuccess));
    // The value is written raw through RegistryKey, with whatever type the row gives, rather than
    // through WriteStartupApp, so stored forms that WriteStartupApp never produces can be tested.
    QCOMPARE(key.setValue(stored.name, stored.type, stored.data.constData(), uint32_t(stored.data.size())),
             long(RegSuccess));

    uint32_t value = StartupWelcomeScreen;
    QCOMPARE(ReadStartupApp(&value), readable);
    QCOMPARE(value, expected);
}

void tst_SettingsStore::uniqueInstallId()
{
    const QString created = UniqueInstallId();
    // A created id must be a lower-case hex GUID in braces; on failure the actual id is printed.
    QVERIFY2(QRegularExpression("^\\{[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\}$").match(created).hasMatch(),
             qPrintable(created));
    // A second call returns the same id, and the next check finds it stored as ZAV8UniqueID in the
    // current-user organizer settings, so it is kept and not rebuilt.
    QCOMPARE(UniqueInstallId(), created);
    QCOMPARE(PtSettingsCU(ProductInfo::OrganizerSettingsPath()).value("ZAV8UniqueID").toString(), created);

    // An existing identifier is returned as it is, and nothing is written.
    {
        PtSettingsCU settings(ProductInfo::OrganizerSettingsPath());
        // The name is written in lower case, yet UniqueInstallId still finds it, so the lookup
        // does not depend on case. The block closes the settings object before the hive is
        // sampled.
        settings.setValue("zav8uniqueid", "installed-by-setup");
    }
    const QByteArray before = hiveBytes(Hive::CurrentUser);
    QCOMPARE(UniqueInstallId(), QString("installed-by-setup"));
    // Identical hive bytes before and after show that the existing id was not written back.
    QCOMPARE(hiveBytes(Hive::CurrentUser), before);
}

void tst_SettingsStore::installedLocale_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QVariant>("storedAfter");
    // Absent: en_us is returned and nothing is stored. Empty: en_us is returned and also written
    // back. Set: the stored locale is returned unchanged.
    QTest::newRow("absent") << QVariant() << "en_us" << QVariant();
    QTest::newRow("empty is replaced") << QVariant("") << "en_us" << QVariant("en_us");
    QTest::newRow("set") << QVariant("de_de") << "de_de" << QVariant("de_de");
}

void tst_SettingsStore::installedLocale()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, expected);
    QFETCH(QVariant, storedAfter);
    // An invalid QVariant marks the "absent" row, so nothing is written for it.
    if (stored.isValid()) {
        PtSettingsLM settings(ProductInfo::OrganizerSettingsPath());
        settings.setValue("Locale", stored);
    }
    QCOMPARE(InstalledLocale(), expected);
    PtSettingsLM settings(ProductInfo::OrganizerSettingsPath());
    QCOMPARE(settings.value("Locale"), storedAfter);
}

void tst_SettingsStore::productDataFolder_data()
{
    QTest::addColumn<bool>("common");
    QTest::addColumn<bool>("withOrganizer");
    QTest::addColumn<bool>("withVersion");
    QTest::addColumn<QString>("expected");
    const QString mm = EXPECTED_MAJOR_MINOR;
    // Traced from the rows: common picks ProgramData over AppData/Roaming, withOrganizer appends
    // Organizer, and the major.minor part appears in user folders even without withVersion but in
    // common folders only with it. Every result ends in a slash.
    QTest::newRow("usage log") << false << false << false << "AppData/Roaming/Velmor/Ombrex Dravia/" + mm + "/";
    QTest::newRow("user, organizer") << false << true << false
                                     << "AppData/Roaming/Velmor/Ombrex Dravia/" + mm + "/Organizer/";
    QTest::newRow("pods") << true << false << true << "ProgramData/Velmor/Ombrex Dravia/" + mm + "/";
    QTest::newRow("common, no version") << true << true << false
                                        << QString("ProgramData/Velmor/Ombrex Dravia/Organizer/");
}

void tst_SettingsStore::productDataFolder()
{
    QFETCH(bool, common);
    QFETCH(bool, withOrganizer);
    QFETCH(bool, withVersion);
    QFETCH(QString, expected);
    // The expected paths are relative, so they are prefixed with the test root.
    QCOMPARE(ProductDataFolder(common, withOrganizer, withVersion), m_root->path() + "/" + expected);
}

void tst_SettingsStore::launchCount_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("next");
    QTest::newRow("missing file") << QString() << 1;
    // A stored 5 gives 6. A missing, negative or non-numeric count starts again at 1.
    QTest::newRow("count") << "5" << 6;
    QTest::newRow("negative") << "-3" << 1;
    QTest::newRow("not a number") << "many" << 1;
}

void tst_SettingsStore::launchCount()
{
    QFETCH(QString, stored);
    QFETCH(int, next);
    const QString ini = ProductInfo::IniFilePath();
    // The ini path keeps the fixed 9.0 and a doubled separator, and the compare pins that exact
    // string.
    QCOMPARE(ini, m_root->path() + "/ProgramData/Velmor/Dravia Organizer//9.0/Dravia.ini");
    // Each row starts from a fresh root, so no count exists before the row writes one.
    QCOMPARE(ReadLaunchCount(), QString());
    if (!stored.isNull())
        QVERIFY(WriteLaunchCount(stored));
    QCOMPARE(NextLaunchCount(), next);
    // The new count is written back, and it is seen both through ReadLaunchCount and as the raw
    // launcherlaunchcount entry in the zavinformation section.
    QCOMPARE(ReadLaunchCount(), QString::number(next));
    QCOMPARE(IniFile(ini).ReadIni("zavinformation", "launcherlaunchcount"), QString::number(next));
}

void tst_SettingsStore::editorInstallPath()
{
    // Without the InstallPath key, an empty string is returned.
    QCOMPARE(EditorInstallPath(), QString());
    RegistryKey key;
    QCOMPARE(RegistryKey::create(Hive::LocalMachine, ProductInfo::EditorKeyPath() + "\\InstallPath", KeyWrite, &key),
             long(RegSuccess));
    const QByteArray folder = utf16Data("/opt/Velmor/Ombrex Dravia");
    // The folder is stored as UTF-16 REG_SZ in the unnamed default value of InstallPath under the
    // local-machine editor key.
    QCOMPARE(key.setValue("", RegSz, folder.constData(), uint32_t(folder.size())), long(RegSuccess));
    QCOMPARE(EditorInstallPath(), QString("/opt/Velmor/Ombrex Dravia"));
}

QTEST_GUILESS_MAIN(tst_SettingsStore)
#include "tst_settingsstore.moc"
