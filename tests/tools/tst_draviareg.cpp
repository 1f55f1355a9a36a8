/*
 * Runs the DRAVIA_REG command-line tool as a child process against a fresh TestRoot. Its add,
 * query, delete and export commands are checked by exit code, by what they print, and by what
 * lands in the hive file, which is read back through RegistryStore. Across the rows, exit code 2
 * marks rejected arguments or data, 1 marks a missing key or value, and 0 marks success.
 */
#include "platform/registrystore.h"
#include "testroot.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Platform;

class tst_DraviaReg : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void addThenQueryRoundTrips_data();
    void addThenQueryRoundTrips();
    void rejectsBadInput_data();
    void rejectsBadInput();
    void queriesWholeKeysAndDeletes();
    void exportsTheHive();

private:
    // exitCode is -1 when the tool does not finish within ten seconds, and both output strings are
    // then empty.
    struct Result
    {
        int exitCode;
        QString out;
        QString err;
    };
    Result run(const QStringList &arguments);
    std::unique_ptr<TestRoot> m_root;
};

void tst_DraviaReg::init()
{
    m_root.reset();
    m_root = std::make_unique<TestRoot>();
}

tst_DraviaReg::Result tst_DraviaReg::run(const QStringList &arguments)
{
    QProcess process;
    process.start(DRAVIA_REG, arguments);
    if (!process.waitForFinished(10000))
        return {-1, {}, {}};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

void tst_DraviaReg::addThenQueryRoundTrips_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<RegistryValue>("stored");
    // data is what is passed to add, shown is what query prints back, and stored is the value
    // expected in the hive.
    QTest::newRow("sz") << "REG_SZ"
                        << "C:\\a \"b\""
                        << "C:\\a \"b\"" << RegistryValue::fromString("V", "C:\\a \"b\"");
    QTest::newRow("empty sz") << "REG_SZ"
                              << ""
                              << "" << RegistryValue::fromString("V", "");
    QTest::newRow("expand sz") << "REG_EXPAND_SZ"
                               << "%HOME%/x"
                               << "%HOME%/x" << RegistryValue::fromString("V", "%HOME%/x", RegExpandSz);
    // The separator is the two characters backslash and zero on the command line, and query prints
    // it back the same way.
    QTest::newRow("multi sz") << "REG_MULTI_SZ"
                              << "one\\0two"
                              << "one\\0two" << RegistryValue::fromMultiString("V", {"one", "two"});
    // A decimal DWORD is printed in lower-case hex: 4294967295 becomes 0xffffffff.
    QTest::newRow("dword decimal") << "REG_DWORD"
                                   << "4294967295"
                                   << "0xffffffff" << RegistryValue::fromDword("V", 0xFFFFFFFF);
    QTest::newRow("dword hex") << "REG_DWORD"
                               << "0x1F"
                               << "0x1f" << RegistryValue::fromDword("V", 31);
    QTest::newRow("qword") << "REG_QWORD"
                           << "0x123456789abcdef0"
                           << "0x123456789abcdef0" << RegistryValue::fromQword("V", 0x123456789abcdef0ull);
    // Binary is accepted in either case and printed back in upper-case hex.
    QTest::newRow("binary") << "REG_BINARY"
                            << "00ff7A"
                            << "00FF7A" << RegistryValue{"V", RegBinary, QByteArray::fromHex("00ff7a")};
    QTest::newRow("type in lower case") << "reg_dword"
                                        << "2"
                                        << "0x2" << RegistryValue::fromDword("V", 2);
}

void tst_DraviaReg::addThenQueryRoundTrips()
{
    QFETCH(QString, type);
    QFETCH(QString, data);
    QFETCH(QString, shown);
    QFETCH(RegistryValue, stored);
    const QString key = "HKEY_CURRENT_USER\\Software\\Velmor\\Tool";
    QCOMPARE(run({"add", key, "V", type, data}).exitCode, 0);
    // The key is written under its full hive name but queried with hkcu and lower-case names, so
    // matching ignores case, while the printed name keeps the stored "V".
    const Result query = run({"query", "hkcu\\software\\velmor\\tool", "v"});
    QCOMPARE(query.exitCode, 0);
    // The type is always printed in upper case, even when it was given in lower case.
    QCOMPARE(query.out, "V    " + type.toUpper() + "    " + shown + "\n");

    RegistryHive hive;
    QCOMPARE(RegistryStore::load(Hive::CurrentUser, &hive), RegistryStore::Result::Ok);
    QCOMPARE(*hive.value("Software\\Velmor\\Tool", "V"), stored);
}

void tst_DraviaReg::rejectsBadInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("unknown type") << QStringList{"add", "HKCU\\K", "v", "REG_FLOAT", "1"} << 2;
    QTest::newRow("dword not a number") << QStringList{"add", "HKCU\\K", "v", "REG_DWORD", "ten"} << 2;
    QTest::newRow("dword too big") << QStringList{"add", "HKCU\\K", "v", "REG_DWORD", "4294967296"} << 2;
    QTest::newRow("negative dword") << QStringList{"add", "HKCU\\K", "v", "REG_DWORD", "-1"} << 2;
    QTest::newRow("odd binary") << QStringList{"add", "HKCU\\K", "v", "REG_BINARY", "abc"} << 2;
    QTest::newRow("binary not hex") << QStringList{"add", "HKCU\\K", "v", "REG_BINARY", "zz"} << 2;
    QTest::newRow("unknown hive") << QStringList{"add", "HKCR\\K", "v", "REG_SZ", "x"} << 2;
    QTest::newRow("missing data") << QStringList{"add", "HKCU\\K", "v", "REG_SZ"} << 2;
    QTest::newRow("unknown command") << QStringList{"copy", "HKCU\\K"} << 2;
    QTest::newRow("missing key") << QStringList{"query", "HKCU\\Nothing"} << 1;
    QTest::newRow("missing value") << QStringList{"delete", "HKCU\\Nothing", "v"} << 1;
}

void tst_DraviaReg::rejectsBadInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    const Result result = run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    // An error goes only to stderr, and no hive file is created even for a rejected add.
    QVERIFY(!result.err.isEmpty());
    QVERIFY(result.out.isEmpty());
    QVERIFY(!QFile::exists(hiveFile(Hive::CurrentUser)));
}

void tst_DraviaReg::queriesWholeKeysAndDeletes()
{
    // An empty value name writes the default value, and query prints that value as "(Default)".
    QCOMPARE(run({"add", "HKLM\\SOFTWARE\\Velmor\\X", "", "REG_SZ", "default"}).exitCode, 0);
    QCOMPARE(run({"add", "HKLM\\SOFTWARE\\Velmor\\X", "Locale", "REG_SZ", "de_de"}).exitCode, 0);
    QCOMPARE(run({"query", "HKLM\\SOFTWARE\\Velmor\\X"}).out,
             QString("(Default)    REG_SZ    default\nLocale    REG_SZ    de_de\n"));
    // The value name is matched without regard to case when deleting.
    QCOMPARE(run({"delete", "HKLM\\SOFTWARE\\Velmor\\X", "locale"}).exitCode, 0);
    QCOMPARE(run({"query", "HKLM\\SOFTWARE\\Velmor\\X", "Locale"}).exitCode, 1);
    // Deleting a key with no value name also removes its subkeys, so X disappears while SOFTWARE
    // remains.
    QCOMPARE(run({"delete", "HKLM\\software\\velmor"}).exitCode, 0);
    QCOMPARE(run({"query", "HKLM\\SOFTWARE\\Velmor\\X"}).exitCode, 1);
    QCOMPARE(run({"query", "HKLM\\SOFTWARE"}).exitCode, 0);
}

void tst_DraviaReg::exportsTheHive()
{
    QCOMPARE(run({"add", "HKCU\\A", "n", "REG_DWORD", "1"}).exitCode, 0);
    const Result shown = run({"export", "HKCU"});
    QCOMPARE(shown.exitCode, 0);
    // The export is .reg text: a header line, then each key in brackets with its full hive name, a
    // DWORD as eight hex digits, and a blank line after the header and after each key.
    QCOMPARE(shown.out,
             QString("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n\"n\"=dword:00000001\n\n"));
    const QString file = m_root->filePath("export.reg");
    // With a file argument, the same text is written to that file, and the long hive name is
    // accepted too.
    QCOMPARE(run({"export", "HKEY_CURRENT_USER", file}).exitCode, 0);
    QFile exported(file);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(exported.readAll()), shown.out);
}

QTEST_GUILESS_MAIN(tst_DraviaReg)
#include "tst_draviareg.moc"
