// The membership account cache in the user's hive, and the sealing of the
// texts in it that only their user may read back.
#include "filesizelimit.h"
#include "platform/debugoutput.h"
#include "testroot.h"

#include "platform/dataprotection.h"
#include "settings/ptsettings.h"
#include "welcome/accountcache.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sodium.h>

#include <latch>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// User-hive key under which AccountCache keeps its values; the tests read and plant raw stored
// forms here directly, which only works because the cache uses the same key.
const QString CacheKey = QStringLiteral("software\\velmor\\Orvane");
// Machine-level web settings (written with PtSettingsLM) whose AccountServer and Site values feed
// the host defaults that defaultHosts checks.
const QString WebKey = QStringLiteral("SOFTWARE\\Velmor\\Ombrex Dravia\\9.0\\Web");

// Opens a new settings object on each call, so it reads what was last stored rather than anything
// an AccountCache instance holds.
QVariant stored(const QString &name)
{
    return PtSettingsCU(CacheKey).value(name);
}

void store(const QString &name, const QVariant &value)
{
    // Synced before the object goes out of scope so that an AccountCache constructed right after
    // reads the planted value.
    PtSettingsCU settings(CacheKey);
    settings.setValue(name, value);
    settings.sync();
}

// Raw UTF-16 code units of the text, two bytes per unit; "ann" gives 6 bytes. This is the
// in-memory form a sealed blob must not contain.
QByteArray utf16(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

QString keyFilePath()
{
    // Follows DRAVIA_ROOT at every call, so pointing that variable at another root switches which
    // key file is used.
    return qEnvironmentVariable("DRAVIA_ROOT") + "/config/dataprotection.key";
}

// Seals plain bytes under the current user's key the way protectText lays
// its blobs out: format byte 1 (also authenticated), nonce, sealed bytes.
QByteArray sealWithUserKey(const QByteArray &plain)
{
    // Without a readable key file the result is empty, which the caller's QVERIFY on a non-empty
    // blob turns into a failure.
    QFile keyFile(keyFilePath());
    if (!keyFile.open(QIODevice::ReadOnly))
        return {};
    const QByteArray key = keyFile.readAll();
    // The key must be exactly KEYBYTES (32) long to be used for XChaCha20-Poly1305.
    if (key.size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES)
        return {};
    // Layout size is 1 format byte + 24-byte nonce + plain + 16-byte tag; a 4-byte plain gives a
    // 45-byte blob.
    QByteArray blob(1 + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + plain.size()
                        + crypto_aead_xchacha20poly1305_ietf_ABYTES,
                    '\0');
    auto *out = reinterpret_cast<unsigned char *>(blob.data());
    // The format byte is also passed as the additional data (out, length 1) below, so changing it
    // makes authentication fail, as the "format byte" row of alteredBlobReadsEmpty expects.
    out[0] = 1;
    // A random nonce for each blob, written right after the format byte.
    randombytes_buf(out + 1, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    unsigned long long size = 0;
    // Ciphertext and tag go after the 25-byte header; size receives plain.size() + 16 and is not
    // needed further because the blob was sized up front.
    crypto_aead_xchacha20poly1305_ietf_encrypt(out + 1 + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &size,
                                               reinterpret_cast<const unsigned char *>(plain.constData()), plain.size(),
                                               out, 1, nullptr, out + 1,
                                               reinterpret_cast<const unsigned char *>(key.constData()));
    return blob;
}

} // namespace

// Each test runs against its own TestRoot and its own debug log, created in init and dropped in
// cleanup.
class tst_AccountCache : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void everyFieldSurvivesSaveAndLoad();
    void storedForms();
    void refusedWriteIsReported();
    void fullDiskFailsVisiblyAndKeepsTheAccount();
    void flagsReadWithBoolConversion_data();
    void flagsReadWithBoolConversion();
    void valuesSavedByOthersAreKept();
    void defaultHosts_data();
    void defaultHosts();
    void onlyIdentityTextsAreTrimmed();
    void ticketVector_data();
    void ticketVector();
    void membershipType_data();
    void membershipType();

    void sealedTextReadsBack_data();
    void sealedTextReadsBack();
    void sealedBytesBecomeText_data();
    void sealedBytesBecomeText();
    void alteredBlobReadsEmpty_data();
    void alteredBlobReadsEmpty();
    void valueCopiedToAnotherUserReadsEmpty();
    void keyFileIsPrivateAndKept();
    void unusableKeyFileProtectsNothing();
    void racingCreatorsShareOneKey();

private:
    // Recreated for every test, so each starts with an empty hive and no key file;
    // keyFileIsPrivateAndKept depends on that.
    std::unique_ptr<TestRoot> m_root;
};

void tst_AccountCache::initTestCase()
{
    // The debug log is read back here.
    Platform::installDebugOutput();
    // libsodium must be initialised before sealWithUserKey uses randombytes_buf and the AEAD
    // functions.
    QVERIFY(sodium_init() >= 0);
}

void tst_AccountCache::init()
{
    m_root = std::make_unique<TestRoot>();
    // The debug log lives inside the fresh root, so a test that searches it sees only its own
    // lines.
    qputenv("DRAVIA_DEBUG_LOG", m_root->filePath("debug.log").toUtf8());
}

void tst_AccountCache::cleanup()
{
    // The root is dropped before the log variable is unset, mirroring init in reverse.
    m_root.reset();
    qunsetenv("DRAVIA_DEBUG_LOG");
}

// Saves in an inner scope, then loads through a fresh const AccountCache, so every value must have
// gone through storage rather than staying in memory.
void tst_AccountCache::everyFieldSurvivesSaveAndLoad()
{
    {
        AccountCache account;
        account.setAccountServerHost("accounts.test");
        account.setCommerceServerHost("shop.test");
        account.setUserName("Ülla Świątek 😀");
        account.setFirstName("Ülla");
        account.setUserId("4711");
        account.setTicketVector("t1\nt2\nt3");
        account.setDownloadPreference(true);
        account.setRememberMe(true);
        account.setSessionId("s-1");
        account.setMembershipType("plus");
        account.setPremium(true);
        account.setMembershipDuration("12");
        account.setLastDynamicPodFileName("pods/a.xml");
        account.setLastAccountCreateAttemptDate("2024-02-29");
        QVERIFY(account.save());
    }
    const AccountCache account;
    QCOMPARE(account.accountServerHost(), QString("accounts.test"));
    QCOMPARE(account.commerceServerHost(), QString("shop.test"));
    QCOMPARE(account.userName(), QString("Ülla Świątek 😀"));
    QCOMPARE(account.firstName(), QString("Ülla"));
    QCOMPARE(account.userId(), QString("4711"));
    QCOMPARE(account.ticketVector(), QString("t1\nt2\nt3"));
    QVERIFY(account.downloadPreference());
    QVERIFY(account.rememberMe());
    QCOMPARE(account.sessionId(), QString("s-1"));
    QCOMPARE(account.membershipType(), QString("plus"));
    QVERIFY(account.premium());
    QCOMPARE(account.membershipDuration(), QString("12"));
    QCOMPARE(account.lastDynamicPodFileName(), QString("pods/a.xml"));
    QCOMPARE(account.lastAccountCreateAttemptDate(), QString("2024-02-29"));

    // Each flag is its own value.
    AccountCache changed;
    // A cache loaded with the saved values and only RememberMe changed; the other two flags
    // reading back true shows each flag is stored under its own name.
    changed.setRememberMe(false);
    QVERIFY(changed.save());
    const AccountCache again;
    QVERIFY(!again.rememberMe());
    QVERIFY(again.downloadPreference());
    QVERIFY(again.premium());
}

void tst_AccountCache::storedForms()
{
    // Only some fields are set; the checks below also show what is written for fields left
    // untouched.
    AccountCache account;
    account.setUserName("ann");
    account.setFirstName("Ann");
    account.setTicketVector("ticket");
    account.setUserId("42");
    account.setRememberMe(true);
    QVERIFY(account.save());

    // The identity texts are stored as non-empty byte arrays, the sealed blobs, not as strings.
    for (const char *sealed : {"UserName", "UserFirstName", "EncryptedTicketVector"}) {
        const QVariant value = stored(sealed);
        QCOMPARE(value.metaType(), QMetaType::fromType<QByteArray>());
        QVERIFY2(!value.toByteArray().isEmpty(), sealed);
    }
    // The plaintext's UTF-16 bytes must not appear inside the stored blobs.
    QVERIFY(!stored("UserName").toByteArray().contains(utf16("ann")));
    QVERIFY(!stored("EncryptedTicketVector").toByteArray().contains(utf16("ticket")));
    // The hive file is read as text to check the exact stored forms: strings quoted, flags as
    // dwords.
    QFile hive(m_root->filePath("registry/HKEY_CURRENT_USER.reg"));
    QVERIFY(hive.open(QIODevice::ReadOnly));
    const QByteArray hiveText = hive.readAll();
    QVERIFY(hiveText.contains("\"UserId\"=\"42\""));
    QVERIFY(hiveText.contains("\"RememberMe\"=dword:00000001"));
    // Verified is written as 0 although the test never sets it, and DownloadPref reads back 0 for
    // the same reason.
    QVERIFY(hiveText.contains("\"Verified\"=dword:00000000"));
    QCOMPARE(stored("UserId"), QVariant("42"));
    QCOMPARE(stored("DownloadPref"), QVariant(0));
}

void tst_AccountCache::refusedWriteIsReported()
{
    // A first save creates the hive file so its permissions can be changed.
    QVERIFY(AccountCache().save());
    const QString hive = m_root->filePath("registry/HKEY_CURRENT_USER.reg");
    // With only owner-read permission the next save cannot write the hive.
    QVERIFY(QFile::setPermissions(hive, QFile::ReadOwner));
    AccountCache account;
    account.setSessionId("lost");
    // save() reports the failure by returning false and by a debug-log line, and the refused value
    // must not reach the file.
    QVERIFY(!account.save());
    QFile log(m_root->filePath("debug.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("AccountCache: the account could not be written"));
    QFile file(hive);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("lost"));
}

void tst_AccountCache::fullDiskFailsVisiblyAndKeepsTheAccount()
{
    // A saved account whose hive bytes are snapshotted below, to show a failed save changes
    // nothing.
    AccountCache saved;
    saved.setUserName("kept@example.com");
    QVERIFY(saved.save());
    const QString hive = m_root->filePath("registry/HKEY_CURRENT_USER.reg");
    QFile before(hive);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray stored = before.readAll();

    // Runs the helper's save-account command in a child process whose file size limit is 16 * 1024
    // bytes, so the write it attempts cannot complete.
    const LimitedRun run = RunWithFileSizeLimit(WELCOME_HELPER, {"save-account", "65536"}, 16 * 1024);
    // Exit code 3 and the logged message are the failure the helper must show; the hive bytes must
    // equal the snapshot and the earlier user name must still load.
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.debugOutput.contains("AccountCache: the account could not be written"), qPrintable(run.debugOutput));
    QFile after(hive);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), stored);
    QCOMPARE(AccountCache().userName(), QString("kept@example.com"));
}

void tst_AccountCache::flagsReadWithBoolConversion_data()
{
    // Each raw value is planted as stored by others and must read as the expected bool: any
    // non-zero number is true, text "0", "false" and empty text are false.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("on");
    QTest::newRow("1") << QVariant(1) << true;
    QTest::newRow("2") << QVariant(2) << true;
    QTest::newRow("0") << QVariant(0) << false;
    QTest::newRow("text true") << QVariant("true") << true;
    QTest::newRow("text false") << QVariant("false") << false;
    QTest::newRow("text 0") << QVariant("0") << false;
    QTest::newRow("empty text") << QVariant("") << false;
}

void tst_AccountCache::flagsReadWithBoolConversion()
{
    QFETCH(QVariant, value);
    QFETCH(bool, on);
    // All three flags get the same raw value; premium() is read from AccountSettingsValue.
    for (const char *name : {"RememberMe", "DownloadPref", "AccountSettingsValue"})
        store(name, value);
    const AccountCache account;
    QCOMPARE(account.rememberMe(), on);
    QCOMPARE(account.downloadPreference(), on);
    QCOMPARE(account.premium(), on);
}

void tst_AccountCache::valuesSavedByOthersAreKept()
{
    // Values the cache does not manage must survive its save, so save updates its own names
    // instead of rewriting the whole key.
    store("UseSSL", "yes");
    store("Verified", 1);
    store("MergedContacts", 1);
    {
        AccountCache account;
        account.setSessionId("x");
        QVERIFY(account.save());
    }
    QCOMPARE(stored("UseSSL"), QVariant("yes"));
    QCOMPARE(stored("Verified"), QVariant(1));
    QCOMPARE(stored("MergedContacts"), QVariant(1));
}

void tst_AccountCache::defaultHosts_data()
{
    // Machine settings left empty are not written at all, so the row tests the built-in default
    // rather than an empty configured value.
    QTest::addColumn<QString>("accountServer"); // machine settings; empty: not set
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("storedAccountHost"); // in the cache; empty as stored
    QTest::addColumn<QString>("storedCommerceHost");
    QTest::addColumn<QString>("accountHost");
    QTest::addColumn<QString>("commerceHost");
    QTest::newRow("built-in defaults") << ""
                                       << ""
                                       << ""
                                       << ""
                                       << "accounts.velmor.example"
                                       << "www.velmor.example";
    QTest::newRow("configured") << "id.corp.test"
                                << "https://shop.corp.test:8443/de/"
                                << ""
                                << ""
                                << "id.corp.test"
                                << "shop.corp.test";
    QTest::newRow("stored hosts win") << "id.corp.test"
                                      << "https://shop.corp.test"
                                      << "a.test"
                                      << "k.test"
                                      << "a.test"
                                      << "k.test";
    // Each host is defaulted on its own: a stored commerce host does not stop the account host
    // from falling back to the built-in default.
    QTest::newRow("one stored") << ""
                                << ""
                                << ""
                                << "k.test"
                                << "accounts.velmor.example"
                                << "k.test";
}

void tst_AccountCache::defaultHosts()
{
    QFETCH(QString, accountServer);
    QFETCH(QString, site);
    QFETCH(QString, storedAccountHost);
    QFETCH(QString, storedCommerceHost);
    QFETCH(QString, accountHost);
    QFETCH(QString, commerceHost);
    {
        // Machine settings are written in their own scope before any AccountCache is created.
        PtSettingsLM web(WebKey);
        if (!accountServer.isEmpty())
            web.setValue("AccountServer", accountServer);
        if (!site.isEmpty())
            web.setValue("Site", site);
    }
    {
        AccountCache account;
        // Empty values here are stored as empty, as the two comparisons below check.
        account.setAccountServerHost(storedAccountHost);
        account.setCommerceServerHost(storedCommerceHost);
        QVERIFY(account.save());
    }
    // Empty hosts are stored as such and filled in when read.
    QCOMPARE(stored("ServerDomainName").toString(), storedAccountHost);
    // The stored name for the commerce host differs from its accessor's name.
    QCOMPARE(stored("KelvoServerDomainName").toString(), storedCommerceHost);
    const AccountCache account;
    // Defaults are applied only when reading, never written back.
    QCOMPARE(account.accountServerHost(), accountHost);
    QCOMPARE(account.commerceServerHost(), commerceHost);
}

// userName, firstName, userId and ticketVector are trimmed; every other text, the host included,
// keeps its blanks exactly.
void tst_AccountCache::onlyIdentityTextsAreTrimmed()
{
    {
        AccountCache account;
        account.setUserName("  ann \t");
        account.setFirstName(" Ann ");
        account.setUserId(" 42\n");
        // Only the ends are trimmed: "\n t1\nt2 \n" becomes "t1\nt2", and the blank before t1 is
        // removed only because it is at the start.
        account.setTicketVector("\n t1\nt2 \n");
        account.setSessionId(" s ");
        account.setMembershipType(" plus ");
        account.setMembershipDuration(" 12 ");
        account.setLastDynamicPodFileName(" a.xml ");
        account.setLastAccountCreateAttemptDate(" today ");
        account.setAccountServerHost(" a.test ");
        QVERIFY(account.save());
    }
    const AccountCache account;
    QCOMPARE(account.userName(), QString("ann"));
    QCOMPARE(account.firstName(), QString("Ann"));
    QCOMPARE(account.userId(), QString("42"));
    QCOMPARE(account.ticketVector(), QString("t1\nt2"));
    QCOMPARE(account.sessionId(), QString(" s "));
    QCOMPARE(account.membershipType(), QString(" plus "));
    QCOMPARE(account.membershipDuration(), QString(" 12 "));
    QCOMPARE(account.lastDynamicPodFileName(), QString(" a.xml "));
    QCOMPARE(account.lastAccountCreateAttemptDate(), QString(" today "));
    QCOMPARE(account.accountServerHost(), QString(" a.test "));
}

void tst_AccountCache::ticketVector_data()
{
    // Rule shown by the rows: a vector of exactly five '\n'-separated lines, that is four line
    // feeds, gets the user name appended as a sixth line; any other count is kept as is.
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("vector");
    QTest::addColumn<QString>("kept");
    QTest::newRow("five lines get the user") << "U"
                                             << "a\nb\nc\nd\ne"
                                             << "a\nb\nc\nd\ne\nU";
    // "a\n\n\n\n" has four line feeds, so five lines, empty ones included, and the user is
    // appended.
    QTest::newRow("empty lines count") << "U"
                                       << "a\n\n\n\n"
                                       << "a\n\n\n\n\nU";
    QTest::newRow("three lines stay") << "U"
                                      << "a\nb\nc"
                                      << "a\nb\nc";
    QTest::newRow("four lines stay") << "U"
                                     << "a\nb\nc\nd"
                                     << "a\nb\nc\nd";
    QTest::newRow("six lines stay") << "U"
                                    << "a\nb\nc\nd\ne\nf"
                                    << "a\nb\nc\nd\ne\nf";
    QTest::newRow("empty stays empty") << "U"
                                       << ""
                                       << "";
    // Carriage returns do not split lines, so this is one line and nothing is appended.
    QTest::newRow("carriage returns are no breaks") << "U"
                                                    << "a\rb\rc\rd\re"
                                                    << "a\rb\rc\rd\re";
    // With no user name the appended line is empty, leaving a trailing "\n" that the reload in
    // ticketVector trims away.
    QTest::newRow("no user yet") << ""
                                 << "a\nb\nc\nd\ne"
                                 << "a\nb\nc\nd\ne\n";
}

void tst_AccountCache::ticketVector()
{
    QFETCH(QString, userName);
    QFETCH(QString, vector);
    QFETCH(QString, kept);
    AccountCache account;
    account.setUserName(userName);
    // The rule is applied by the setter itself, so the getter shows it before any save.
    account.setTicketVector(vector);
    QCOMPARE(account.ticketVector(), kept);
    QVERIFY(account.save());
    // Reloading trims, so kept.trimmed() is expected: "a\nb\nc\nd\ne\n" reloads as
    // "a\nb\nc\nd\ne".
    QCOMPARE(AccountCache().ticketVector(), kept.trimmed());
}

void tst_AccountCache::membershipType_data()
{
    // premium follows the type by case-insensitive comparison with "premium", without trimming, so
    // "premium " is not premium.
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("premium");
    QTest::newRow("premium") << "premium" << true;
    QTest::newRow("PREMIUM") << "PREMIUM" << true;
    QTest::newRow("Premium") << "Premium" << true;
    QTest::newRow("with a blank") << "premium " << false;
    QTest::newRow("plus") << "plus" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_AccountCache::membershipType()
{
    QFETCH(QString, type);
    QFETCH(bool, premium);
    {
        AccountCache account;
        // The flag is first set to the opposite value; setMembershipType must overwrite it
        // immediately, and the reload checks the stored flag agrees.
        account.setPremium(!premium);
        account.setMembershipType(type);
        QCOMPARE(account.premium(), premium);
        QVERIFY(account.save());
    }
    const AccountCache account;
    QCOMPARE(account.membershipType(), type);
    QCOMPARE(account.premium(), premium);
}

void tst_AccountCache::sealedTextReadsBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("plain") << "ann@example.test"
                           << "ann@example.test";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("beyond the basic plane") << "😀 Ω"
                                            << "😀 Ω";
    QTest::newRow("line feeds") << "a\nb\n"
                                << "a\nb\n";
    // Five units with a zero at index 2; reading stops at the first zero unit, so only "ab" comes
    // back.
    QTest::newRow("stops at a zero unit") << QString::fromUtf16(u"ab\0cd", 5) << "ab";
}

void tst_AccountCache::sealedTextReadsBack()
{
    QFETCH(QString, text);
    QFETCH(QString, readBack);
    const QByteArray blob = Platform::protectText(text);
    QCOMPARE(blob.size(), 1 + 24 + text.size() * 2 + 16);
    // Skipped for empty text because an empty byte array is found inside any array.
    if (!text.isEmpty())
        QVERIFY(!blob.contains(utf16(text)));
    QCOMPARE(Platform::unprotectText(blob), readBack);
    // Every blob has a fresh nonce.
    QVERIFY(Platform::protectText(text) != blob);
}

void tst_AccountCache::sealedBytesBecomeText_data()
{
    // The plain bytes are read as UTF-16 units, low byte first, as the "high bytes" row's expected
    // text shows.
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QString>("text");
    QTest::newRow("two units") << QByteArray("a\0b\0", 4) << "ab";
    // An odd final byte becomes a unit whose high byte is 0, so "a\0b" still reads as "ab".
    QTest::newRow("odd length: the last unit's high byte is 0") << QByteArray("a\0b", 3) << "ab";
    QTest::newRow("high bytes") << QByteArray("\xac\x20\x41\x00", 4) << "€A";
    QTest::newRow("ends at the first zero unit") << QByteArray("a\0\0\0b\0", 6) << "a";
    QTest::newRow("nothing") << QByteArray() << "";
}

// Blobs sealed elsewhere with the user's key, in the layout protectText writes.
void tst_AccountCache::sealedBytesBecomeText()
{
    QFETCH(QByteArray, plain);
    QFETCH(QString, text);
    // Creates the user's key file, which sealWithUserKey only reads and never makes.
    QVERIFY(!Platform::protectText("makes the key").isEmpty());
    const QByteArray blob = sealWithUserKey(plain);
    QVERIFY(!blob.isEmpty());
    QCOMPARE(Platform::unprotectText(blob), text);
}

void tst_AccountCache::alteredBlobReadsEmpty_data()
{
    // Negative positions count from the end: for flipAt, -2 is the last byte, and for keep, -2
    // drops the last byte.
    QTest::addColumn<int>("flipAt"); // -1: none
    QTest::addColumn<int>("keep");   // bytes kept; -1: all
    QTest::addColumn<QByteArray>("append");
    QTest::newRow("unchanged reads back") << -1 << -1 << QByteArray();
    QTest::newRow("format byte") << 0 << -1 << QByteArray();
    QTest::newRow("nonce") << 5 << -1 << QByteArray();
    // Index 26 is inside the ciphertext, which starts after the 25-byte header.
    QTest::newRow("sealed text") << 26 << -1 << QByteArray();
    QTest::newRow("tag") << -2 << -1 << QByteArray(); // the last byte
    QTest::newRow("one byte short") << -1 << -2 << QByteArray();
    // 41 bytes is header plus 16 bytes, the size of an empty-text blob, but here they are the
    // truncated blob's bytes, so the tag check fails.
    QTest::newRow("header and tag only") << -1 << 41 << QByteArray();
    QTest::newRow("shorter than header and tag") << -1 << 40 << QByteArray();
    QTest::newRow("a byte more") << -1 << -1 << QByteArray("x");
}

void tst_AccountCache::alteredBlobReadsEmpty()
{
    QFETCH(int, flipAt);
    QFETCH(int, keep);
    QFETCH(QByteArray, append);
    QByteArray blob = Platform::protectText("secret name");
    // "secret name" is 11 units, 22 bytes, so the intact blob is 63 bytes.
    QCOMPARE(blob.size(), 1 + 24 + 22 + 16);
    if (flipAt != -1)
        blob[flipAt < 0 ? blob.size() + flipAt + 1 : flipAt] ^= 0x01;
    if (keep != -1)
        blob.truncate(keep < 0 ? blob.size() + keep + 1 : keep);
    blob += append;
    // Any change at all, even one appended byte, must make unprotectText return empty rather than
    // partial text.
    const bool intact = flipAt == -1 && keep == -1 && append.isEmpty();
    QCOMPARE(Platform::unprotectText(blob), intact ? QString("secret name") : QString());

    // The same through the cache.
    store("UserName", blob);
    // Planting the altered blob as the stored UserName shows AccountCache reads it as empty too.
    QCOMPARE(AccountCache().userName(), intact ? QString("secret name") : QString());
}

void tst_AccountCache::valueCopiedToAnotherUserReadsEmpty()
{
    {
        AccountCache account;
        account.setUserName("ann");
        account.setTicketVector("t");
        QVERIFY(account.save());
    }
    // The raw sealed bytes, copied as they are to another user's storage below.
    const QByteArray userName = stored("UserName").toByteArray();
    const QByteArray ticket = stored("EncryptedTicketVector").toByteArray();

    // Another user: a hive and a key file of their own.
    TestRoot other;
    // From here stores and key lookups go to the second root, which gets a key of its own through
    // this call; that is why DRAVIA_ROOT is pointed back at m_root further down.
    QVERIFY(!Platform::protectText("their own key").isEmpty());
    QVERIFY(QFile::exists(keyFilePath()));
    store("UserName", userName);
    store("EncryptedTicketVector", ticket);
    const AccountCache theirs;
    // The first user's blobs fail authentication under the other key and read as empty rather than
    // as garbage.
    QCOMPARE(theirs.userName(), QString());
    QCOMPARE(theirs.ticketVector(), QString());

    // Back in the first user's root the same blobs still open.
    qputenv("DRAVIA_ROOT", m_root->path().toUtf8());
    // With the first user's key in use again, the same blob opens.
    QCOMPARE(AccountCache().userName(), QString("ann"));
}

void tst_AccountCache::keyFileIsPrivateAndKept()
{
    QVERIFY(!QFile::exists(keyFilePath()));
    // An arbitrary 64-byte blob; reading fails and must not create a key file as a side effect.
    QCOMPARE(Platform::unprotectText(QByteArray(64, 'x')), QString()); // reading makes no key
    QVERIFY(!QFile::exists(keyFilePath()));

    // The first seal creates the key file, mode 0600 and exactly KEYBYTES long.
    const QByteArray first = Platform::protectText("first");
    struct stat info
    { };
    QCOMPARE(stat(QFile::encodeName(keyFilePath()).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
    QCOMPARE(info.st_size, off_t(crypto_aead_xchacha20poly1305_ietf_KEYBYTES));
    QFile key(keyFilePath());
    QVERIFY(key.open(QIODevice::ReadOnly));
    const QByteArray keyBytes = key.readAll();
    key.close();

    // A key others may read is narrowed to its owner, not replaced.
    QVERIFY(chmod(QFile::encodeName(keyFilePath()).constData(), 0644) == 0);
    QVERIFY(!Platform::protectText("second").isEmpty());
    QCOMPARE(stat(QFile::encodeName(keyFilePath()).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
    QVERIFY(key.open(QIODevice::ReadOnly));
    QCOMPARE(key.readAll(), keyBytes);
    // The blob sealed before the chmod still opens, confirming the key was not replaced.
    QCOMPARE(Platform::unprotectText(first), QString("first"));
    // Nothing is left beside it.
    QCOMPARE(QDir(QFileInfo(keyFilePath()).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"dataprotection.key"});
}

void tst_AccountCache::unusableKeyFileProtectsNothing()
{
    QVERIFY(QDir().mkpath(QFileInfo(keyFilePath()).path()));
    QFile key(keyFilePath());
    QVERIFY(key.open(QIODevice::WriteOnly));
    // A 9-byte key file, the wrong size for the cipher.
    key.write("too short");
    key.close();

    // With an unusable key protectText returns empty instead of plaintext.
    QCOMPARE(Platform::protectText("ann"), QByteArray());
    {
        AccountCache account;
        account.setUserName("ann");
        account.setUserId("42");
        // save() still succeeds; UserName is stored as an empty byte array while UserId is stored
        // normally, and the problem goes to the debug log.
        QVERIFY(account.save());
    }
    // Stored empty rather than in the clear; the rest is stored.
    QCOMPARE(stored("UserName").toByteArray(), QByteArray());
    QCOMPARE(stored("UserId"), QVariant("42"));
    QFile log(m_root->filePath("debug.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("dataprotection.key cannot be used"));
    // The bad key is left for the user to look at.
    QVERIFY(key.open(QIODevice::ReadOnly));
    // The unusable key file is left unchanged, not overwritten with a new key.
    QCOMPARE(key.readAll(), QByteArray("too short"));
}

// Creators that race for the missing key must all end up with the one that
// was linked first, or blobs sealed by the losers would never open again.
void tst_AccountCache::racingCreatorsShareOneKey()
{
    // Eight threads race for a missing key, repeated for ten rounds to make an interleaving that
    // shows a lost key more likely.
    const int creators = 8;
    for (int round = 0; round < 10; ++round) {
        // The whole key folder is removed each round, so every round starts with no key and the
        // race happens again.
        QVERIFY(QDir(QFileInfo(keyFilePath()).path()).removeRecursively());
        // Each thread blocks in arrive_and_wait until all eight have arrived, so their protectText
        // calls start as close together as possible.
        std::latch start(creators);
        // Each thread writes only its own slot; joining before reading makes the results visible
        // to this thread.
        std::vector<QByteArray> blobs(creators);
        std::vector<std::thread> threads;
        for (int i = 0; i < creators; ++i) {
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                blobs[size_t(i)] = Platform::protectText(QString::number(i));
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        // Every blob must open with the key now on disk; a thread that sealed with a key that lost
        // the race would read empty here.
        for (int i = 0; i < creators; ++i)
            QCOMPARE(Platform::unprotectText(blobs[size_t(i)]), QString::number(i));
        // Only the key file remains, with no leftover temporary files from the losing creators.
        QCOMPARE(
            QDir(QFileInfo(keyFilePath()).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"dataprotection.key"});
    }
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(tst_AccountCache)
#include "tst_accountcache.moc"
