/*
 * Loads the caps store library at run time through QLibrary and calls its exported pcd and caps
 * functions through pointers looked up by name. It also runs the DRAVIA_CAPS command-line tool as
 * a child process. initTestCase resolves the function pointers once. init closes every session
 * that openStore opened during the previous test, then replaces the TestRoot so each test starts
 * with no store folder. The list and value helpers wrap the library's size-then-buffer calls and
 * turn failures into text that QCOMPARE can show.
 */
#include "testroot.h"
#include "velmor_caps.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QTest>

// The store library as the connector sees it: loaded at run time, reached
// through the functions it exports.
class tst_VelmorCaps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void exportsEveryFunction();
    void openingNeedsAStore();
    void domainsRoundTrip();
    void buffersFollowTheSizeRules();
    void rejectsBadNamesAndSessions_data();
    void rejectsBadNamesAndSessions();
    void listsPayloads();
    void toolRegistersListsAndRemoves();

private:
    // QLibrary::resolve gives null for a name that is not exported, and the cast then yields a
    // null function pointer.
    template<typename F> F resolve(const char *name) { return reinterpret_cast<F>(m_library.resolve(name)); }
    QStringList list(int (*get)(CapsSession, const char *, char *, uint32_t *), CapsSession session,
                     const char *domain);
    QString value(CapsSession session, const char *domain, const char *key);
    int tool(const QStringList &arguments, QString *output = nullptr);
    CapsSession openStore();

    QLibrary m_library;
    std::unique_ptr<TestRoot> m_root;
    // Typed from the header's declarations so each call is checked against them; these stay null
    // until initTestCase resolves them.
    decltype(&pcdOpenSessionNoCreate) m_open = nullptr;
    decltype(&pcdCloseSession) m_close = nullptr;
    decltype(&pcdSetDomainData) m_set = nullptr;
    decltype(&pcdGetDomainData) m_get = nullptr;
    decltype(&pcdGetDomainDataKeys) m_keys = nullptr;
    decltype(&pcdGetDomainDataSubdomains) m_subdomains = nullptr;
    decltype(&pcdRemoveDomainData) m_remove = nullptr;
    decltype(&pcdGetLastModTime) m_lastMod = nullptr;
    // Holds only sessions that openStore opened successfully, so init can close each one exactly
    // once.
    std::vector<CapsSession> m_sessions;
};

void tst_VelmorCaps::initTestCase()
{
    m_library.setFileName(VELMOR_CAPS_LIBRARY);
    QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
    m_open = resolve<decltype(m_open)>("pcdOpenSessionNoCreate");
    m_close = resolve<decltype(m_close)>("pcdCloseSession");
    m_set = resolve<decltype(m_set)>("pcdSetDomainData");
    m_get = resolve<decltype(m_get)>("pcdGetDomainData");
    m_keys = resolve<decltype(m_keys)>("pcdGetDomainDataKeys");
    m_subdomains = resolve<decltype(m_subdomains)>("pcdGetDomainDataSubdomains");
    m_remove = resolve<decltype(m_remove)>("pcdRemoveDomainData");
    m_lastMod = resolve<decltype(m_lastMod)>("pcdGetLastModTime");
}

void tst_VelmorCaps::init()
{
    // Sessions are closed while their store folder still exists, and only then is the root
    // replaced.
    for (CapsSession session : m_sessions)
        m_close(session);
    m_sessions.clear();
    m_root.reset();
    m_root = std::make_unique<TestRoot>();
}

CapsSession tst_VelmorCaps::openStore()
{
    // Opening does not create the store (see openingNeedsAStore), so the domains folder is made
    // first. A failed open returns null and is not recorded.
    QDir().mkpath(m_root->filePath("ProgramData/Velmor/caps/domains"));
    CapsSession session = nullptr;
    if (m_open(&session) == CAPS_OK)
        m_sessions.push_back(session);
    return session;
}

// The first call, with a null buffer, asks only for the size. The second call fills a buffer of
// exactly that size, pre-set to 'x' so an unwritten tail is caught. The result must keep the same
// size and end in NUL. For "a\0b\0\0" (size 6), chopping the last NUL and splitting gives a, b and
// an empty piece, which is dropped. Any failure returns the single entry "<error>".
QStringList tst_VelmorCaps::list(int (*get)(CapsSession, const char *, char *, uint32_t *), CapsSession session,
                                 const char *domain)
{
    uint32_t size = 0;
    if (get(session, domain, nullptr, &size) != CAPS_OK)
        return {"<error>"};
    QByteArray buffer(size, 'x');
    if (get(session, domain, buffer.data(), &size) != CAPS_OK || size != uint32_t(buffer.size())
        || !buffer.endsWith('\0'))
        return {"<error>"};
    buffer.chop(1);
    QStringList names;
    for (const QByteArray &name : buffer.split('\0')) {
        if (!name.isEmpty())
            names.append(QString::fromUtf8(name));
    }
    return names;
}

QString tst_VelmorCaps::value(CapsSession session, const char *domain, const char *key)
{
    // A missing or rejected read becomes the numeric result code in angle brackets, so tests
    // compare it as text, for example "<1>".
    char buffer[256];
    uint32_t size = sizeof(buffer);
    const int result = m_get(session, domain, key, buffer, &size);
    return result == CAPS_OK ? QString::fromUtf8(buffer) : QStringLiteral("<%1>").arg(result);
}

int tst_VelmorCaps::tool(const QStringList &arguments, QString *output)
{
    QProcess process;
    process.start(DRAVIA_CAPS, arguments);
    process.waitForFinished(10000);
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    // The wait is capped at ten seconds; a crash is reported as -1, and otherwise the tool's own
    // exit code is returned.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void tst_VelmorCaps::exportsEveryFunction()
{
    // Fifteen names, including the caps payload functions that no member pointer holds; each must
    // be exported.
    const char *names[]
        = {"pcdOpenSessionNoCreate", "pcdCloseSession",           "pcdGetDomainDataSubdomains", "pcdGetDomainDataKeys",
           "pcdGetDomainData",       "pcdSetDomainData",          "pcdRemoveDomainData",        "capsOpenSession",
           "capsCloseSession",       "capsGetCollectionPayloads", "capsGetPayloadDataKeys",     "capsGetPayloadData",
           "capsGetPayloads",        "capsGetLastModTime",        "pcdGetLastModTime"};
    for (const char *name : names)
        QVERIFY2(m_library.resolve(name), name);
}

void tst_VelmorCaps::openingNeedsAStore()
{
    CapsSession session = nullptr;
    QCOMPARE(m_open(&session), int(CAPS_NOT_FOUND));
    // A failed open must not create ProgramData as a side effect.
    QVERIFY(!QDir(m_root->filePath("ProgramData")).exists());
    QVERIFY(openStore());
}

void tst_VelmorCaps::domainsRoundTrip()
{
    CapsSession session = openStore();
    QVERIFY(session);
    // Starting at -1 proves the call really wrote 0 for a store that has never been changed.
    int64_t before = -1;
    QCOMPARE(m_lastMod(session, &before), int(CAPS_OK));
    QCOMPARE(before, int64_t(0));

    QCOMPARE(m_set(session, "/velmor/confluo/zaveditor-9.0/", "ExecutablePath", "/opt/editor"), int(CAPS_OK));
    // The same domain is named with and without a trailing slash, and both keys are listed under
    // it. The non-ASCII UTF-8 value must come back byte for byte.
    QCOMPARE(m_set(session, "/velmor/confluo/zaveditor-9.0", "DisplayName", "Éditeur"), int(CAPS_OK));
    QCOMPARE(m_set(session, "/velmor/confluo/zavorganizer-9.0/", "ExecutablePath", "/opt/organizer"), int(CAPS_OK));
    int64_t after = 0;
    QCOMPARE(m_lastMod(session, &after), int(CAPS_OK));
    QVERIFY(after > 0);

    QCOMPARE(list(m_subdomains, session, "/velmor/confluo/"), (QStringList{"zaveditor-9.0", "zavorganizer-9.0"}));
    // The keys come back in name order, not the order in which they were set.
    QCOMPARE(list(m_keys, session, "/velmor/confluo/zaveditor-9.0/"), (QStringList{"DisplayName", "ExecutablePath"}));
    QCOMPARE(value(session, "/velmor/confluo/zaveditor-9.0/", "DisplayName"), QString("Éditeur"));
    QCOMPARE(value(session, "/velmor/confluo/zaveditor-9.0/", "Missing"), QString("<1>"));

    QCOMPARE(m_remove(session, "/velmor/confluo/zaveditor-9.0/", "DisplayName"), int(CAPS_OK));
    // A second removal of the same key reports not found. A null key then removes the whole
    // zavorganizer domain.
    QCOMPARE(m_remove(session, "/velmor/confluo/zaveditor-9.0/", "DisplayName"), int(CAPS_NOT_FOUND));
    QCOMPARE(m_remove(session, "/velmor/confluo/zavorganizer-9.0/", nullptr), int(CAPS_OK));
    QCOMPARE(list(m_subdomains, session, "/velmor/confluo/"), QStringList{"zaveditor-9.0"});
    int64_t last = 0;
    m_lastMod(session, &last);
    // The modification time must rise again after the removals, not only after the sets.
    QVERIFY(last > after);
}

void tst_VelmorCaps::buffersFollowTheSizeRules()
{
    CapsSession session = openStore();
    QCOMPARE(m_set(session, "/a/", "k", "12345"), int(CAPS_OK));
    uint32_t size = 0;
    QCOMPARE(m_get(session, "/a/", "k", nullptr, &size), int(CAPS_OK));
    // The size includes the terminator: "12345" needs 6 bytes.
    QCOMPARE(size, 6u);
    char buffer[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    size = 5;
    // A buffer one byte short is refused, the needed size is reported back, and nothing is copied.
    QCOMPARE(m_get(session, "/a/", "k", buffer, &size), int(CAPS_BUFFER_TOO_SMALL));
    QCOMPARE(size, 6u);
    QCOMPARE(buffer[0], 'x'); // nothing written
    QCOMPARE(m_get(session, "/a/", "k", buffer, &size), int(CAPS_OK));
    QCOMPARE(QByteArray(buffer, 6), QByteArray("12345\0", 6));
    // A buffer with no size pointer is refused as an invalid argument.
    QCOMPARE(m_get(session, "/a/", "k", buffer, nullptr), int(CAPS_INVALID_ARGUMENT));
}

void tst_VelmorCaps::rejectsBadNamesAndSessions_data()
{
    QTest::addColumn<QByteArray>("domain");
    QTest::addColumn<QByteArray>("key");
    // The names must be absolute, with no parent steps, no control characters, and a non-empty key
    // that holds no separator.
    QTest::newRow("parent reference") << QByteArray("/velmor/../../etc/") << QByteArray("k");
    QTest::newRow("relative path") << QByteArray("velmor/") << QByteArray("k");
    QTest::newRow("control character") << QByteArray("/a\nb/") << QByteArray("k");
    QTest::newRow("key with separator") << QByteArray("/a/") << QByteArray("x/y");
    QTest::newRow("empty key") << QByteArray("/a/") << QByteArray("");
}

void tst_VelmorCaps::rejectsBadNamesAndSessions()
{
    QFETCH(QByteArray, domain);
    QFETCH(QByteArray, key);
    CapsSession session = openStore();
    QCOMPARE(m_set(session, domain.constData(), key.constData(), "v"), int(CAPS_INVALID_ARGUMENT));
    // Reads of the same bad names are refused too, and the domains folder must still be empty
    // afterwards, so nothing was created for them.
    QCOMPARE(value(session, domain.constData(), key.constData()), QString("<3>"));
    QCOMPARE(
        QDir(m_root->filePath("ProgramData/Velmor/caps/domains")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
        QStringList());

    // A closed session is refused, not used.
    CapsSession closed = nullptr;
    QCOMPARE(m_open(&closed), int(CAPS_OK));
    QCOMPARE(m_close(closed), int(CAPS_OK));
    QCOMPARE(m_set(closed, "/a/", "k", "v"), int(CAPS_INVALID_ARGUMENT));
    // Closing twice is refused as well.
    QCOMPARE(m_close(closed), int(CAPS_INVALID_ARGUMENT));
}

void tst_VelmorCaps::listsPayloads()
{
    const QString folder = m_root->filePath("ProgramData/Velmor/caps/payloads/products");
    QVERIFY(QDir().mkpath(folder));
    // A payload's name comes from its collection folder plus its file name without ".json", here
    // products/editor.
    QFile payload(folder + "/editor.json");
    QVERIFY(payload.open(QIODevice::WriteOnly));
    payload.write(R"({"ProductCode": "ED-9", "/velmor/confluo/zaveditor-9.0/ExecutablePath": "/opt/editor"})");
    payload.close();

    auto open = resolve<decltype(&capsOpenSession)>("capsOpenSession");
    auto close = resolve<decltype(&capsCloseSession)>("capsCloseSession");
    auto all = resolve<decltype(&capsGetPayloads)>("capsGetPayloads");
    auto inCollection = resolve<decltype(&capsGetCollectionPayloads)>("capsGetCollectionPayloads");
    auto keys = resolve<decltype(&capsGetPayloadDataKeys)>("capsGetPayloadDataKeys");
    auto data = resolve<decltype(&capsGetPayloadData)>("capsGetPayloadData");
    auto lastMod = resolve<decltype(&capsGetLastModTime)>("capsGetLastModTime");
    CapsSession session = nullptr;
    QCOMPARE(open(&session), int(CAPS_OK));
    // QCOMPARE returns from the test on failure, so the guard closes the session on every exit
    // path.
    auto closeAtEnd = qScopeGuard([&] { close(session); });

    char buffer[512];
    uint32_t size = sizeof(buffer);
    QCOMPARE(all(session, buffer, &size), int(CAPS_OK));
    // The list format is each name followed by NUL, then one more NUL: 15 characters + 1 + 1 = 17
    // bytes.
    QCOMPARE(QByteArray(buffer, int(size)), QByteArray("products/editor\0\0", 17));
    size = sizeof(buffer);
    QCOMPARE(inCollection(session, "products", buffer, &size), int(CAPS_OK));
    QCOMPARE(QByteArray(buffer, int(size)), QByteArray("products/editor\0\0", 17));
    size = sizeof(buffer);
    QCOMPARE(inCollection(session, "other", buffer, &size), int(CAPS_NOT_FOUND));
    size = sizeof(buffer);
    QCOMPARE(keys(session, "products/editor", buffer, &size), int(CAPS_OK));
    // The keys come in byte order, so the '/' key sorts before ProductCode: 44 + 1 + 11 + 1 + 1 =
    // 58 bytes.
    QCOMPARE(QByteArray(buffer, int(size)),
             QByteArray("/velmor/confluo/zaveditor-9.0/ExecutablePath\0ProductCode\0\0", 58));
    size = sizeof(buffer);
    QCOMPARE(data(session, "products/editor", "ProductCode", buffer, &size), int(CAPS_OK));
    QCOMPARE(QByteArray(buffer), QByteArray("ED-9"));
    size = sizeof(buffer);
    // A payload name that climbs out with ".." is refused.
    QCOMPARE(data(session, "../editor", "ProductCode", buffer, &size), int(CAPS_INVALID_ARGUMENT));
    int64_t time = 0;
    QCOMPARE(lastMod(session, &time), int(CAPS_OK));
    QVERIFY(time > 0);
}

void tst_VelmorCaps::toolRegistersListsAndRemoves()
{
    QCOMPARE(tool({"list"}), 0);
    // The specifier is given in mixed case but is listed and shown in lower case.
    QCOMPARE(tool({"register", "ZavEditor-9.0", "--exe", "/opt/editor", "--set", "DisplayName=Editor 9", "--set",
                   "MessageDigest=1"}),
             0);
    QCOMPARE(tool({"register", "zavorganizer-9.0", "--exe", "/opt/organizer"}), 0);
    // A --set for a key other than the accepted ones, or a register with no --exe, ends with exit
    // code 2.
    QCOMPARE(tool({"register", "x-1.0", "--exe", "/x", "--set", "Colour=blue"}), 2);
    QCOMPARE(tool({"register", "x-1.0"}), 2);
    QCOMPARE(tool({"group", "suite", "9.0", "zaveditor-9.0", "zavorganizer-9.0"}), 0);

    QString output;
    QCOMPARE(tool({"list"}, &output), 0);
    // One line per registration, sorted, with the specifier and the executable path separated by
    // four spaces.
    QCOMPARE(output, QString("zaveditor-9.0    /opt/editor\nzavorganizer-9.0    /opt/organizer\n"));
    QCOMPARE(tool({"show", "zaveditor-9.0"}, &output), 0);
    // show prints the keys sorted, and Specifier is among them even though it was never passed
    // with --set.
    QCOMPARE(output,
             QString("DisplayName=Editor 9\nExecutablePath=/opt/editor\nMessageDigest=1\nSpecifier=zaveditor-9.0\n"));

    CapsSession session = openStore();
    // group stores each member as a key under /velmor/confluo/groups/<group>/<version>/.
    QCOMPARE(list(m_keys, session, "/velmor/confluo/groups/suite/9.0/"),
             (QStringList{"zaveditor-9.0", "zavorganizer-9.0"}));

    QCOMPARE(tool({"remove", "zaveditor-9.0"}), 0);
    // Removing or showing a registration that is gone ends with exit code 1, while an unknown
    // command ends with 2.
    QCOMPARE(tool({"remove", "zaveditor-9.0"}), 1);
    QCOMPARE(tool({"show", "zaveditor-9.0"}), 1);
    QCOMPARE(tool({"frobnicate"}), 2);
}

QTEST_GUILESS_MAIN(tst_VelmorCaps)
#include "tst_velmorcaps.moc"
