/*
 * Tests for RegistrySettings, a QSettings whose groups map to registry keys stored in hive files.
 * Some tests write through the settings, call sync, and inspect the result with
 * RegistryStore::load. Others write raw values with RegistryKey and read them back through the
 * settings. The tests check type mapping, case-insensitive lookup, that keys and types the
 * settings did not write are kept, and what sync does with a read-only or malformed hive. Only one
 * RegistrySettings lives at a time, held in m_settings. Tests reset it before reopening so that
 * the next object reads what was written.
 */
#include "platform/registrykey.h"
#include "platform/registrysettings.h"
#include "platform/registrystore.h"
#include "testroot.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace Platform;

class tst_RegistrySettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void valuesMapToRegistryTypes_data();
    void valuesMapToRegistryTypes();
    void defaultNamesTheUnnamedValue();
    void lookupIgnoresCase();
    void parentsSpelledTwoWaysAreOneKey();
    void keepsOtherTypesAndEmptyKeys();
    void readOnlyMachineHiveWritesGoToTheOverlay();
    void readOnlyUserHiveFailsQuietly();
    void malformedHiveIsReadButNotReplaced();

private:
    // Replaces m_settings and returns the new object. The new object is built before the old one
    // is destroyed, so callers that need the old one gone first reset m_settings themselves.
    RegistrySettings *openHive(Hive hive = Hive::CurrentUser);
    std::unique_ptr<TestRoot> m_root;
    std::unique_ptr<RegistrySettings> m_settings;
};

void tst_RegistrySettings::init()
{
    // The open settings are dropped before the root they were used with is replaced.
    m_settings.reset();
    m_root = std::make_unique<TestRoot>();
}

RegistrySettings *tst_RegistrySettings::openHive(Hive hive)
{
    m_settings = std::make_unique<RegistrySettings>(hive);
    return m_settings.get();
}

// Each row has three columns: the QVariant written, the RegistryValue expected in the hive, and
// the QVariant read back. -1 is stored as the dword 0xFFFFFFFF and read back as -1. 1 << 40 does
// not fit in 32 bits, so it becomes a qword. A bool is stored as the text "true" and comes back as
// a string, not as a bool.
void tst_RegistrySettings::valuesMapToRegistryTypes_data()
{
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<RegistryValue>("stored");
    QTest::addColumn<QVariant>("readBack");
    QTest::newRow("int") << QVariant(42) << RegistryValue::fromDword("v", 42) << QVariant(42);
    QTest::newRow("negative int") << QVariant(-1) << RegistryValue::fromDword("v", 0xFFFFFFFF) << QVariant(-1);
    QTest::newRow("long long") << QVariant(qlonglong(1) << 40) << RegistryValue::fromQword("v", 1ull << 40)
                               << QVariant(qlonglong(1) << 40);
    QTest::newRow("string") << QVariant("text") << RegistryValue::fromString("v", "text") << QVariant("text");
    QTest::newRow("bytes") << QVariant(QByteArray("\x01\x02", 2)) << RegistryValue{"v", RegBinary, "\x01\x02"}
                           << QVariant(QByteArray("\x01\x02", 2));
    QTest::newRow("string list") << QVariant(QStringList{"a", "b"}) << RegistryValue::fromMultiString("v", {"a", "b"})
                                 << QVariant(QStringList{"a", "b"});
    QTest::newRow("bool") << QVariant(true) << RegistryValue::fromString("v", "true") << QVariant("true");
}

void tst_RegistrySettings::valuesMapToRegistryTypes()
{
    QFETCH(QVariant, written);
    QFETCH(RegistryValue, stored);
    QFETCH(QVariant, readBack);
    RegistrySettings *settings = openHive();
    // With / as the separator, the last part names the value and the rest names the key: here key
    // Software\Velmor holds value v.
    settings->setValue("Software/Velmor/v", written);
    settings->sync();
    QCOMPARE(settings->status(), QSettings::NoError);

    RegistryHive hive;
    QCOMPARE(RegistryStore::load(Hive::CurrentUser, &hive), RegistryStore::Result::Ok);
    QVERIFY(hive.value("Software\\Velmor", "v"));
    QCOMPARE(*hive.value("Software\\Velmor", "v"), stored);

    // Reopening reads from the stored hive, not from the old object's cache.
    m_settings.reset();
    QCOMPARE(openHive()->value("Software/Velmor/v"), readBack);
}

void tst_RegistrySettings::defaultNamesTheUnnamedValue()
{
    RegistryKey key;
    QCOMPARE(RegistryKey::create(Hive::LocalMachine, "Software\\Velmor\\InstallPath", KeyWrite, &key),
             long(RegSuccess));
    // utf16Data gives the UTF-16 bytes that RegSz data is stored in.
    const QByteArray folder = utf16Data("/opt/velmor");
    QCOMPARE(key.setValue("", RegSz, folder.constData(), uint32_t(folder.size())), long(RegSuccess));

    RegistrySettings *settings = openHive(Hive::LocalMachine);
    // A group given with backslashes reaches the same key that RegistryKey created.
    settings->beginGroup("Software\\Velmor\\InstallPath");
    QCOMPARE(settings->value("Default").toString(), QString("/opt/velmor"));
    settings->setValue("Default", "/usr/velmor");
    settings->sync();

    RegistryHive hive(Hive::LocalMachine);
    RegistryStore::load(Hive::LocalMachine, &hive);
    QCOMPARE(hive.value("Software\\Velmor\\InstallPath", "")->text(), QString("/usr/velmor"));
    // Writing Default updated the unnamed value; it did not add a second value called Default.
    QCOMPARE(hive.key("Software\\Velmor\\InstallPath")->values.size(), 1);
}

void tst_RegistrySettings::lookupIgnoresCase()
{
    RegistrySettings *settings = openHive();
    settings->setValue("Software/Velmor/WelcomeScreen/QuickLaunchApp", 2);
    settings->sync();
    m_settings.reset();

    settings = openHive();
    // Lower-case names find the value that was written in mixed case.
    QCOMPARE(settings->value("software/velmor/welcomescreen/quicklaunchapp").toInt(), 2);
    // Upper case overwrites the same value, so the key still holds one value, and that value keeps
    // the original spelling QuickLaunchApp.
    settings->setValue("SOFTWARE/VELMOR/WELCOMESCREEN/QUICKLAUNCHAPP", 1);
    settings->sync();

    RegistryHive hive;
    RegistryStore::load(Hive::CurrentUser, &hive);
    QCOMPARE(hive.key("Software\\Velmor\\WelcomeScreen")->values.size(), 1);
    QCOMPARE(*hive.value("software\\velmor\\welcomescreen", "quicklaunchapp"),
             RegistryValue::fromDword("QuickLaunchApp", 1));
}

// Writers that spell a parent key differently still share it: the second
// key must not hide behind the first one's spelling.
void tst_RegistrySettings::parentsSpelledTwoWaysAreOneKey()
{
    RegistryKey key;
    QCOMPARE(RegistryKey::create(Hive::CurrentUser, "software\\velmor\\ombrex dravia", KeyWrite, &key),
             long(RegSuccess));
    // The four bytes are the little-endian form of 2, which the settings must read back as the
    // integer 2.
    QCOMPARE(key.setValue("QuickLaunchApp", RegDword, "\x02\0\0\0", 4), long(RegSuccess));
    QCOMPARE(RegistryKey::create(Hive::CurrentUser, "Software\\Velmor\\Dravia Organizer", KeyWrite, &key),
             long(RegSuccess));
    QCOMPARE(key.setValue("STARTUP_APP", RegDword, "\x01\0\0\0", 4), long(RegSuccess));

    RegistrySettings *settings = openHive();
    QCOMPARE(settings->value("software/velmor/ombrex dravia/QuickLaunchApp").toInt(), 2);
    QCOMPARE(settings->value("Software/Velmor/Dravia Organizer/STARTUP_APP").toInt(), 1);
    // A third spelling of the parents must resolve to the existing key rather than start a new
    // one.
    settings->setValue("SOFTWARE/VELMOR/Dravia Organizer/Other", 3);
    settings->sync();

    RegistryHive hive;
    RegistryStore::load(Hive::CurrentUser, &hive);
    // That key now holds STARTUP_APP and Other, while the other key under the same parent still
    // holds its one value.
    QCOMPARE(hive.key("software\\velmor\\dravia organizer")->values.size(), 2);
    QCOMPARE(hive.key("software\\velmor\\ombrex dravia")->values.size(), 1);
}

// A sync that rewrites the hive must keep what the settings never touched: an empty key, and the
// RegExpandSz type of a value the settings read only as a string.
void tst_RegistrySettings::keepsOtherTypesAndEmptyKeys()
{
    RegistryKey key;
    // key is reused: this second create points it at Software\Typed, where the value below is
    // written.
    QCOMPARE(RegistryKey::create(Hive::CurrentUser, "Software\\Empty", KeyWrite, &key), long(RegSuccess));
    QCOMPARE(RegistryKey::create(Hive::CurrentUser, "Software\\Typed", KeyWrite, &key), long(RegSuccess));
    const QByteArray expandable = utf16Data("%HOME%");
    QCOMPARE(key.setValue("Path", RegExpandSz, expandable.constData(), uint32_t(expandable.size())), long(RegSuccess));

    RegistrySettings *settings = openHive();
    QCOMPARE(settings->value("Software/Typed/Path").toString(), QString("%HOME%"));
    settings->setValue("Software/Other/x", 1);
    settings->sync();

    RegistryHive hive;
    RegistryStore::load(Hive::CurrentUser, &hive);
    QVERIFY(hive.key("Software\\Empty"));
    QCOMPARE(hive.value("Software\\Typed", "Path")->type, uint32_t(RegExpandSz));
}

// An ordinary user may not write the machine's hive: what the user writes
// goes to the user's overlay, and reads see it over the machine's values.
void tst_RegistrySettings::readOnlyMachineHiveWritesGoToTheOverlay()
{
    RegistrySettings *settings = openHive(Hive::LocalMachine);
    settings->setValue("SOFTWARE/Velmor/Locale", "de_de");
    settings->setValue("SOFTWARE/Velmor/Count", 1);
    settings->sync();
    m_settings.reset();
    const QString path = hiveFile(Hive::LocalMachine);
    // Makes the machine hive file read-only. Its bytes are saved next, to prove later that nothing
    // was written to it.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    settings = openHive(Hive::LocalMachine);
    // Even an empty string must be stored, so that contains sees the value after the settings are
    // reopened.
    settings->setValue("SOFTWARE/Velmor/FirstLaunch", "");
    // A lower-case spelling of an existing machine value still overrides it.
    settings->setValue("software/velmor/count", 2);
    settings->sync();
    // No error is reported even though the machine file is read-only, because the writes go to the
    // overlay.
    QCOMPARE(settings->status(), QSettings::NoError);
    m_settings.reset();

    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    settings = openHive(Hive::LocalMachine);
    QVERIFY(settings->contains("SOFTWARE/Velmor/FirstLaunch"));
    QCOMPARE(settings->value("SOFTWARE/Velmor/Count").toInt(), 2);
    QCOMPARE(settings->value("SOFTWARE/Velmor/Locale").toString(), QString("de_de"));
    RegistryHive hive(Hive::LocalMachine);
    QCOMPARE(RegistryStore::load(Hive::LocalMachine, &hive), RegistryStore::Result::Ok);
    // Loading the machine hive merges in the overlay: FirstLaunch is found even though the file on
    // disk is unchanged.
    QVERIFY(hive.value("SOFTWARE\\Velmor", "FirstLaunch"));
    // The overlay holds what the user changed, nothing else.
    RegistryHive overlay(Hive::LocalMachine);
    QFile overlayFile(RegistryStore::overlayHiveFile());
    QVERIFY(overlayFile.open(QIODevice::ReadOnly));
    QVERIFY(overlay.parse(overlayFile.readAll()));
    // Locale was only in the machine hive and was never changed, so the overlay has no copy of it.
    QVERIFY(!overlay.value("SOFTWARE\\Velmor", "Locale"));
    QVERIFY(overlay.value("SOFTWARE\\Velmor", "Count"));
}

// The user's own hive has no overlay: a read-only one stays unwritten.
void tst_RegistrySettings::readOnlyUserHiveFailsQuietly()
{
    RegistrySettings *settings = openHive(Hive::CurrentUser);
    settings->setValue("Software/Velmor/Before", 1);
    settings->sync();
    m_settings.reset();
    const QString path = hiveFile(Hive::CurrentUser);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
    settings = openHive(Hive::CurrentUser);
    settings->setValue("Software/Velmor/After", 1);
    settings->sync();
    // The user hive has no overlay, so a sync into a read-only file reports an error instead of
    // failing silently.
    QVERIFY(settings->status() != QSettings::NoError);
    m_settings.reset();
    RegistryHive hive(Hive::CurrentUser);
    QCOMPARE(RegistryStore::load(Hive::CurrentUser, &hive), RegistryStore::Result::Ok);
    // Reloading shows that nothing from the failed sync reached the file.
    QVERIFY(!hive.value("Software\\Velmor", "After"));
}

void tst_RegistrySettings::malformedHiveIsReadButNotReplaced()
{
    const QString path = hiveFile(Hive::CurrentUser);
    const QByteArray damaged
        = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n\"ok\"=\"yes\"\n\"bad\"=nonsense\n";
    // The folder for the hive file may not exist yet in a fresh root.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();

    RegistrySettings *settings = openHive();
    // The good value before the bad line is still readable.
    QCOMPARE(settings->value("A/ok").toString(), QString("yes"));
    settings->setValue("A/new", 1);
    settings->sync();
    // sync refuses to rewrite a file it could not fully parse. The file's bytes stay exactly as
    // they were, bad line included.
    QVERIFY(settings->status() != QSettings::NoError);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), damaged);
}

// Builds a main that runs the test slots without a GUI application.
QTEST_GUILESS_MAIN(tst_RegistrySettings)
#include "tst_registrysettings.moc"
