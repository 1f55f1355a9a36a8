/*
 * Tests for RegistryHive, an in-memory tree of keys holding typed values, which it writes to and
 * parses from registry-editor text. Values of each kind must survive toText followed by parse
 * unchanged. Key paths and value names match without regard to case but keep the first spelling.
 * Exported UTF-16 text with wrapped hex is read. parse keeps every good line around a bad one
 * while naming the bad line's number, and removeKey drops a subtree without touching siblings that
 * only share a text prefix.
 */
#include "platform/registryhive.h"

#include <QTest>

using namespace Platform;

class tst_RegistryHive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTripsEveryType_data();
    void roundTripsEveryType();
    void namesAreCaseInsensitiveAndCasePreserving();
    void readsExportedText();
    void keepsWhatParsesAroundBadLines_data();
    void keepsWhatParsesAroundBadLines();
    void removesKeysWithSubkeys();
};

// Rows cover each value kind plus edge data: characters the text form must escape, empty text,
// embedded line breaks, text without a terminator, non-Latin text, the unnamed default value, a
// two-byte dword, empty binary and a type number that has no named constant.
void tst_RegistryHive::roundTripsEveryType_data()
{
    QTest::addColumn<RegistryValue>("value");
    QTest::newRow("text") << RegistryValue::fromString("Name", "plain text");
    QTest::newRow("quotes and backslashes") << RegistryValue::fromString("a\"b\\c", "C:\\x\\\"y\"\\");
    QTest::newRow("empty text") << RegistryValue::fromString("e", "");
    QTest::newRow("line break in text") << RegistryValue::fromString("nl", "one\ntwo\r\n");
    // Three bytes, odd in length and not ending in a terminator, still have to come back byte for
    // byte.
    QTest::newRow("text without terminator") << RegistryValue{"raw", RegSz, QByteArray("a\0b", 3)};
    QTest::newRow("non-Latin text") << RegistryValue::fromString("ja", QString::fromUtf8("日本語 ✓"));
    QTest::newRow("default value") << RegistryValue::fromString("", "default");
    QTest::newRow("dword") << RegistryValue::fromDword("d", 0xDEADBEEF);
    // Only two bytes under the dword type: the writer must not pad them to four, or the comparison
    // fails.
    QTest::newRow("short dword") << RegistryValue{"d2", RegDword, QByteArray("\x01\x02", 2)};
    QTest::newRow("qword") << RegistryValue::fromQword("q", 0x0123456789ABCDEFull);
    QTest::newRow("binary") << RegistryValue{"b", RegBinary, QByteArray("\x00\xff\x10", 3)};
    QTest::newRow("empty binary") << RegistryValue{"b0", RegBinary, QByteArray()};
    QTest::newRow("expandable text") << RegistryValue::fromString("x", "%HOME%/a", RegExpandSz);
    QTest::newRow("multi text") << RegistryValue::fromMultiString("m", {"a", "b c"});
    // A type number with no named constant must still be written and read back with its data
    // intact.
    QTest::newRow("unknown type") << RegistryValue{"u", 0x1234, QByteArray("zz")};
}

// The value is stored under one key and written as text. The text is parsed into a fresh hive,
// which must equal the original as a whole. The value is then looked up again through a lower-case
// path.
void tst_RegistryHive::roundTripsEveryType()
{
    QFETCH(RegistryValue, value);
    RegistryHive hive(Hive::LocalMachine);
    hive.setValue("Software\\Velmor\\Test", value);
    const QByteArray text = hive.toText();

    RegistryHive read(Hive::LocalMachine);
    QString error;
    // On failure the message shows both parse's error and the text that failed, so the bad line
    // can be seen directly.
    QVERIFY2(read.parse(text, &error), qPrintable(error + "\n" + QString::fromUtf8(text)));
    QVERIFY(read == hive);
    const RegistryValue *back = read.value("software\\velmor\\test", value.name);
    QVERIFY(back);
    QCOMPARE(*back, value);
    // One value, one line: line breaks inside data never leak into the file.
    QCOMPARE(text.count('\n'), 9);
}

void tst_RegistryHive::namesAreCaseInsensitiveAndCasePreserving()
{
    RegistryHive hive;
    hive.setValue("Software\\Velmor", RegistryValue::fromDword("Count", 1));
    // A different case and a trailing backslash still name the same key and value, so this write
    // replaces 1 with 2 instead of adding a second value.
    hive.setValue("SOFTWARE\\velmor\\", RegistryValue::fromDword("COUNT", 2));

    QCOMPARE(hive.keys().size(), 2); // Software, Software\Velmor
    const RegistryValue *value = hive.value("\\software\\VELMOR", "count");
    QVERIFY(value);
    // The value keeps the first writer's spelling even though the second write used COUNT.
    QCOMPARE(value->name, QString("Count"));
    QCOMPARE(*value, RegistryValue::fromDword("Count", 2));
    QCOMPARE(hive.key("software\\velmor")->path, QString("Software\\Velmor"));
    // childKeyNames also matches the parent without regard to case and returns the stored
    // spelling.
    QCOMPARE(hive.childKeyNames("SOFTWARE"), QStringList{"Velmor"});
}

void tst_RegistryHive::readsExportedText()
{
    // As a registry editor writes it: UTF-16 with a byte-order mark, CR LF,
    // wrapped hex data and comments.
    const QString text
        = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                         "; a comment\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Velmor\\Dravia Organizer\\9.0\\Common\\settings]\r\n"
                         "\"STARTUP_APP\"=dword:00000001\r\n"
                         "\"Blob\"=hex:01,02,\\\r\n  03,04\r\n"
                         "@=\"the default\"\r\n");
    // FF FE is the UTF-16 little-endian byte-order mark. The string's UTF-16 code units follow as
    // raw bytes, two per character.
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);

    RegistryHive hive(Hive::CurrentUser);
    QString error;
    QVERIFY2(hive.parse(bytes, &error), qPrintable(error));
    const QString key = "Software\\Velmor\\Dravia Organizer\\9.0\\Common\\settings";
    QCOMPARE(*hive.value(key, "STARTUP_APP"), RegistryValue::fromDword("STARTUP_APP", 1));
    // The name is looked up in lower case. The backslash at the end of the line joins the wrapped
    // hex lines, so all four bytes come back as one value.
    QCOMPARE(hive.value(key, "blob")->data, QByteArray("\x01\x02\x03\x04"));
    // The @ line sets the unnamed default value, which is read back under the empty name.
    QCOMPARE(hive.value(key, "")->text(), QString("the default"));
}

void tst_RegistryHive::keepsWhatParsesAroundBadLines_data()
{
    QTest::addColumn<QByteArray>("badLine");
    QTest::addColumn<int>("badLineNumber");
    QTest::newRow("unknown data") << QByteArray("\"bad\"=what:1") << 4;
    QTest::newRow("bad dword") << QByteArray("\"bad\"=dword:xyz") << 4;
    QTest::newRow("dword too long") << QByteArray("\"bad\"=dword:123456789") << 4;
    QTest::newRow("bad hex") << QByteArray("\"bad\"=hex:1g,02") << 4;
    QTest::newRow("hex byte too big") << QByteArray("\"bad\"=hex:100") << 4;
    QTest::newRow("bad hex type") << QByteArray("\"bad\"=hex(zz):00") << 4;
    QTest::newRow("unterminated name") << QByteArray("\"bad=\"x\"") << 4;
    QTest::newRow("unterminated string") << QByteArray("\"bad\"=\"x") << 4;
    QTest::newRow("missing equals") << QByteArray("\"bad\" \"x\"") << 4;
    QTest::newRow("bare word") << QByteArray("garbage") << 4;
    QTest::newRow("other hive") << QByteArray("[HKEY_USERS\\x]\n\"bad\"=\"x\"") << 4;
    QTest::newRow("unterminated key") << QByteArray("[HKEY_CURRENT_USER\\x") << 4;
    // Bytes that are not valid text still fail only their own line.
    QTest::newRow("binary junk") << QByteArray("\x01\xff\xfe\x00\x80", 5) << 4;
}

void tst_RegistryHive::keepsWhatParsesAroundBadLines()
{
    QFETCH(QByteArray, badLine);
    QFETCH(int, badLineNumber);
    const QByteArray text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n" + badLine
        + "\n[HKEY_CURRENT_USER\\B]\n\"after\"=\"kept\"\n";
    RegistryHive hive;
    QString error;
    QVERIFY(!hive.parse(text, &error));
    QVERIFY2(error.startsWith(QStringLiteral("line %1:").arg(badLineNumber)), qPrintable(error));
    QVERIFY(hive.key("A"));
    QVERIFY(!hive.value("A", "bad"));
    QCOMPARE(hive.value("B", "after")->text(), QString("kept"));
}

void tst_RegistryHive::removesKeysWithSubkeys()
{
    RegistryHive hive;
    hive.setValue("A\\B\\C", RegistryValue::fromDword("x", 1));
    hive.setValue("A\\Bee", RegistryValue::fromDword("y", 1));
    // Removing A\B also removes A\B\C. The path is given in lower case, so key matching here is
    // also case-insensitive.
    QVERIFY(hive.removeKey("a\\b"));
    QVERIFY(!hive.key("A\\B\\C"));
    QVERIFY(hive.value("A\\Bee", "y")); // a sibling that shares the prefix stays
    // A second removal finds nothing left and reports false.
    QVERIFY(!hive.removeKey("a\\b"));
    // The value name Y matches the stored y.
    QVERIFY(hive.removeValue("a\\bee", "Y"));
    QVERIFY(!hive.value("A\\Bee", "y"));
}

// Builds a main that runs the test slots without a GUI application.
QTEST_GUILESS_MAIN(tst_RegistryHive)
#include "tst_registryhive.moc"
