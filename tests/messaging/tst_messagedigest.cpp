/*
 * Tests the MD5 message digest, the per-user identity values kept under one key of the
 * current-user hive, and how adding and checking digests change the text a Message writes and how
 * it is read back. The helpers read, set and delete named values under that key, so each test
 * starts from a stored state it chose. cleanup() turns both digest switches off after every test
 * because they live in the shared MessageGlobals instance. The identity tests load a value and
 * compare it with what the store holds. The signing tests serialize one fixed message and then
 * prefix, alter or verify the text.
 */
#include "fixedclock.h"
#include "messaging/message.h"
#include "messaging/messagedigest.h"
#include "messaging/messageglobals.h"
#include "messaging/peruseridentity.h"
#include "platform/registrystore.h"
#include "testroot.h"

#include <QRegularExpression>
#include <QTest>

#include <thread>

using ScObjects::SoString;
using ScObjects::Confluo::Message;
using ScObjects::ConfluoData::MessageGlobals;
namespace PerUserIdentity = ScObjects::PerUserIdentity;

namespace {

// Every helper below reads and writes values under this one key.
const QString iacKey = QStringLiteral("Software\\Velmor\\IAC");

// Loads the whole current-user hive and returns the named value's text, or a null QString when the
// value is absent, so tests can compare it with what load() returned.
QString storedValue(const QString &name)
{
    Platform::RegistryHive hive;
    Platform::RegistryStore::load(Platform::Hive::CurrentUser, &hive);
    const Platform::RegistryValue *value = hive.value(iacKey, name);
    return value ? value->text() : QString();
}

// Plants a string value directly through modify(), so a test controls exactly what load() will
// find, even an empty or over-long value.
void store(const QString &name, const QString &text)
{
    Platform::RegistryStore::modify(Platform::Hive::CurrentUser, [&](Platform::RegistryHive &hive) {
        hive.setValue(iacKey, Platform::RegistryValue::fromString(name, text));
        return true;
    });
}

// Deletes the value so the next load() meets an account with nothing stored; the callback hands
// removeValue()'s result back to modify().
void forget(const QString &name)
{
    Platform::RegistryStore::modify(Platform::Hive::CurrentUser,
                                    [&](Platform::RegistryHive &hive) { return hive.removeValue(iacKey, name); });
}

// 16 bytes, each as upper-case hex without padding: 16 to 32 characters.
const QRegularExpression identityPattern(QStringLiteral("^[0-9A-F]{16,32}$"));

// The same message is built each time, so the offsets and digests in the signing tests all refer
// to one known text.
Message signedMessage()
{
    Message message;
    message.target = "zaveditor-9.0";
    message.sender = "zavlauncher-9.0";
    message.body = "new_file('full');";
    return message;
}

} // namespace

class tst_MessageDigest : public QObject
{
    Q_OBJECT

private:
    // Held as members so that whatever TestRoot and FixedClock set up stays in place for every
    // test function of this object.
    TestRoot m_root;
    FixedClock m_clock{1700000000};

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, so one row's signing or
    // checking setting never carries into the next.
    void cleanup()
    {
        MessageGlobals::instance().setAddDigests(false);
        MessageGlobals::instance().setVerifyDigests(false);
    }

    // Pins the exact output for one input: changing the key and text order, the hash or the hex
    // formatting would change this string.
    void digestOfKnownText()
    {
        // MD5 of "key+text+key", bytes as %X without padding (two bytes
        // below 0x10 give one digit each).
        QCOMPARE(ScObjects::Confluo::messageDigest("text", "key"), "DF5D556A78E7B6B2C8F63D4514B78");
    }

    void identityIsMadeStoredAndKept_data()
    {
        QTest::addColumn<QString>("valueName");
        QTest::newRow("digest key") << QString::fromLatin1(PerUserIdentity::digestKeyValue);
        QTest::newRow("user id") << QString::fromLatin1(PerUserIdentity::userIdValue);
    }

    // A missing value must be made, match identityPattern, be written to the store and come back
    // unchanged on the next load; after a second removal the new value must differ from the first.
    void identityIsMadeStoredAndKept()
    {
        QFETCH(QString, valueName);
        forget(valueName);
        const SoString made = PerUserIdentity::load(valueName);
        QVERIFY2(identityPattern.match(QString::fromLatin1(made)).hasMatch(), made);
        QCOMPARE(storedValue(valueName), QString::fromLatin1(made));
        QCOMPARE(PerUserIdentity::load(valueName), made);

        forget(valueName);
        QVERIFY(PerUserIdentity::load(valueName) != made); // random, not derived
    }

    // Rows mark the bounds: 1 and 40 characters are accepted as stored, while 41 characters and an
    // empty value are replaced.
    void storedIdentityIsUsedOnlyWhenOneToFortyCharacters_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("kept");
        QTest::newRow("one") << QStringLiteral("Z") << true;
        QTest::newRow("forty") << QString(40, QLatin1Char('7')) << true;
        QTest::newRow("forty-one") << QString(41, QLatin1Char('7')) << false;
        QTest::newRow("empty") << QString() << false;
    }

    // When the planted value is rejected, load() must make a new identity in the usual pattern and
    // write it over the planted one, which storedValue() then shows.
    void storedIdentityIsUsedOnlyWhenOneToFortyCharacters()
    {
        QFETCH(QString, stored);
        QFETCH(bool, kept);
        const QString name = QString::fromLatin1(PerUserIdentity::digestKeyValue);
        store(name, stored);
        const QString identity = QString::fromLatin1(PerUserIdentity::load(name));
        if (kept) {
            QCOMPARE(identity, stored);
        } else {
            QVERIFY2(identityPattern.match(identity).hasMatch(), qPrintable(identity));
            QCOMPARE(storedValue(name), identity);
        }
    }

    // Processes that start together on a fresh account must agree on the
    // identity, or they could not reach each other's mailslots.
    void concurrentFirstUseAgrees()
    {
        const QString name = QString::fromLatin1(PerUserIdentity::userIdValue);
        forget(name);
        // Six threads each load into their own slot; each captures its slot by reference and the
        // name by copy, so no two threads write the same SoString.
        SoString seen[6];
        std::vector<std::thread> threads;
        for (SoString &identity : seen)
            threads.emplace_back([&identity, name] { identity = PerUserIdentity::load(name); });
        for (std::thread &thread : threads)
            thread.join();
        // After all threads are joined, every slot must equal the first and the store must hold
        // that same value, so no later write replaced what an earlier thread returned.
        for (const SoString &identity : seen)
            QCOMPARE(identity, seen[0]);
        QCOMPARE(storedValue(name), QString::fromLatin1(seen[0]));
    }

    void signedTextStartsWithItsDigest()
    {
        MessageGlobals::instance().setAddDigests(true);
        SoString text;
        QVERIFY(signedMessage().toText(&text));
        QVERIFY2(text.startsWith("@CF>MD5:"), text);
        const qsizetype lineEnd = text.indexOf('\n');
        // 8 is the length of "@CF>MD5:", so the digest runs from there up to the first newline;
        // for "@CF>MD5:AB\n", lineEnd is 10 and the digest is "AB".
        const QByteArray digest = text.mid(8, lineEnd - 8);
        const QByteArray key = PerUserIdentity::get(QString::fromLatin1(PerUserIdentity::digestKeyValue));
        // Only the text after the first newline is hashed, so the MD5 line itself is not part of
        // what is signed.
        QCOMPARE(digest, ScObjects::Confluo::messageDigest(text.mid(lineEnd + 1), key));
        QVERIFY(text.mid(lineEnd + 1).startsWith("@CF>Version:2.05\n"));
    }

    // An empty expected status means the digest was accepted; "tamperAt" counts back from the end,
    // so 1 is the last byte.
    void verification_data()
    {
        QTest::addColumn<bool>("sign");
        QTest::addColumn<bool>("verify");
        QTest::addColumn<QByteArray>("before"); // bytes put in front of the text
        QTest::addColumn<int>("tamperAt");      // from the end; -1 = untouched
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("valid") << true << true << QByteArray() << -1 << QByteArray("");
        QTest::newRow("body changed") << true << true << QByteArray() << 1 << QByteArray("REJECTED");
        QTest::newRow("header changed") << true << true << QByteArray() << 40 << QByteArray("REJECTED");
        // A plain line before the digest leaves it valid, but an @CF>Digest line or a second
        // @CF>MD5 line placed in front makes the text rejected.
        QTest::newRow("lines before the digest are not signed")
            << true << true << QByteArray("X-Before:1\n") << -1 << QByteArray("");
        QTest::newRow("digest line overrides")
            << true << true << QByteArray("@CF>Digest:00\n") << -1 << QByteArray("REJECTED");
        QTest::newRow("a second MD5 line does not count")
            << true << true << QByteArray("@CF>MD5:00\n") << -1 << QByteArray("REJECTED");
        // Unsigned text reads as NODIGEST, and with checking off even tampered signed text reads
        // as NODIGEST instead of REJECTED.
        QTest::newRow("no digest") << false << true << QByteArray() << -1 << QByteArray("NODIGEST");
        QTest::newRow("checking off") << true << false << QByteArray() << 1 << QByteArray("NODIGEST");
    }

    void verification()
    {
        QFETCH(bool, sign);
        QFETCH(bool, verify);
        QFETCH(QByteArray, before);
        QFETCH(int, tamperAt);
        QFETCH(QByteArray, status);
        MessageGlobals::instance().setAddDigests(sign);
        SoString text;
        QVERIFY(signedMessage().toText(&text));
        text.prepend(before);
        if (tamperAt >= 0)
            text[text.size() - tamperAt] = text[text.size() - tamperAt] ^ 0x01;
        // Checking is switched on only after serializing, so this setting affects the reading side
        // alone.
        MessageGlobals::instance().setVerifyDigests(verify);
        Message read;
        // fromText must consume the whole text even when the digest is rejected.
        QCOMPARE(read.fromText(text), text.size());
        QCOMPARE(read.digestStatus, status);
        // hasNoValidDigest() is true for both REJECTED and NODIGEST, and false only for an empty
        // status.
        QCOMPARE(read.hasNoValidDigest(), !status.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_MessageDigest)
#include "tst_messagedigest.moc"
