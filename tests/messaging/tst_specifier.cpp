/*
 * Tests how Specifier splits text shaped like application_instance-version-locale#suffix into
 * parts, lower-cases it and puts it back together with toString(). It also checks the 255-byte
 * length limit and where setInstance() places the instance. Each data row lists every part, and a
 * part that is absent is an empty QByteArray.
 */
#include "messaging/specifier.h"

#include <QTest>

using ScObjects::Confluo::Specifier;

class tst_Specifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("application");
        QTest::addColumn<QByteArray>("instance");
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("suffix");
        QTest::addColumn<QByteArray>("composed");
        // "_" directly after the application starts the instance, "-" a version or a locale, and
        // "#" the suffix; a locale may itself hold "_" and a suffix may hold "-".
        QTest::newRow("lower-cased") << QByteArray("ZavEditor-8.0") << QByteArray("zaveditor") << QByteArray()
                                     << QByteArray("8.0") << QByteArray() << QByteArray()
                                     << QByteArray("zaveditor-8.0");
        QTest::newRow("locale without version")
            << QByteArray("app-en_us") << QByteArray("app") << QByteArray() << QByteArray() << QByteArray("en_us")
            << QByteArray() << QByteArray("app-en_us");
        QTest::newRow("underscore in the locale")
            << QByteArray("draviasyncagent-3.0-en_us") << QByteArray("draviasyncagent") << QByteArray()
            << QByteArray("3.0") << QByteArray("en_us") << QByteArray() << QByteArray("draviasyncagent-3.0-en_us");
        QTest::newRow("every part") << QByteArray("zavlauncher_2-9.0-de_de#thread") << QByteArray("zavlauncher")
                                    << QByteArray("2") << QByteArray("9.0") << QByteArray("de_de")
                                    << QByteArray("thread") << QByteArray("zavlauncher_2-9.0-de_de#thread");
        QTest::newRow("suffix only") << QByteArray("app#x-1") << QByteArray("app") << QByteArray() << QByteArray()
                                     << QByteArray() << QByteArray("x-1") << QByteArray("app#x-1");
        QTest::newRow("instance only") << QByteArray("app_3") << QByteArray("app") << QByteArray("3") << QByteArray()
                                       << QByteArray() << QByteArray() << QByteArray("app_3");
    }

    void parts()
    {
        QFETCH(QByteArray, text);
        const Specifier specifier(text);
        QVERIFY(specifier.isValid());
        QTEST(specifier.application(), "application");
        QTEST(specifier.instance(), "instance");
        QTEST(specifier.version(), "version");
        QTEST(specifier.locale(), "locale");
        QTEST(specifier.suffix(), "suffix");
        QTEST(specifier.toString(), "composed");
    }

    void lengthLimit()
    {
        // 255 bytes is the longest accepted; at 256 the specifier is invalid and composes to an
        // empty string rather than the text given.
        QVERIFY(Specifier(QByteArray(255, 'a')).isValid());
        const Specifier tooLong(QByteArray(256, 'a'));
        QVERIFY(!tooLong.isValid());
        QVERIFY(tooLong.toString().isEmpty());
    }

    void instanceGoesAfterTheApplicationName()
    {
        // setInstance() inserts "_1" right after the application name, before the version, not at
        // the end of the text.
        Specifier specifier("InterAppStream-1.0", Specifier::ForResolution); // kept as written
        specifier.setInstance("1");
        QCOMPARE(specifier.toString(), "InterAppStream_1-1.0");
    }
};

QTEST_GUILESS_MAIN(tst_Specifier)
#include "tst_specifier.moc"
