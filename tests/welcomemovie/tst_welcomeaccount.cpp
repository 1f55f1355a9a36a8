/*
 * Tests the Welcome movie's account flows end to end against a local AccountService. Each test
 * starts the service on a fresh accounts file seeded with two users, then loads the movie in a
 * QtKinemoPlayer and tells it the service's address. The test then drives the movie by clicking
 * the points the movie documents in its header and by typing keys. It judges the result from three
 * outputs: the calls AccountHost records, the debug log written to the file named by
 * DRAVIA_DEBUG_LOG, and grabs of the membership band. init() and cleanup() rebuild the root
 * folder, service and host for every test. A last group sends raw HTTP through exchange() and
 * post() to check that the service refuses malformed requests and keeps its accounts file intact.
 */
#include "accountservice.h"
#include "compiledmoviecache.h"
#include "moviedriver.h"
#include "platform/debugoutput.h"
#include "player/qtkinemoplayer.h"
#include "testroot.h"

#include <QAccessible>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

// The Welcome movie's membership side against the real account stand-in:
// the movie is driven by mouse and keyboard as a user would, and what it
// hands the host is recorded with the argument types the host declares.
// The stand-in service is also tested alone against hostile requests.

namespace {

// Returns true when any pixel differs from the top-left one. A one-colour area counts as blank,
// and so does an empty image, because its loops never run.
bool hasDrawing(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != image.pixel(0, 0))
                return true;
        }
    }
    return false;
}

// The direct children of a result document's <result>, by tag; empty when
// the document is not one.
QHash<QString, QString> resultValues(const QString &document)
{
    // For example, the document <result><signin>failure</signin></result> yields the single entry
    // signin → failure.
    QHash<QString, QString> values;
    QXmlStreamReader reader(document);
    // A document whose first element is not <result> gives an empty hash, which tests can compare
    // against directly.
    if (!reader.readNextStartElement() || reader.name() != u"result")
        return {};
    // readElementText() consumes the whole child, including any nested elements, so each pass of
    // this loop starts at the next direct child.
    while (reader.readNextStartElement()) {
        const QString tag = reader.name().toString();
        values.insert(tag, reader.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    // Any parse error, such as a truncated document, discards everything read so far.
    return reader.hasError() ? QHash<QString, QString>() : values;
}

// A status of 0 means there was no connection or no readable status line.
struct HttpAnswer
{
    int status = 0;
    QByteArray body;
};

// Sends raw bytes and reads until the service closes the connection.
HttpAnswer exchange(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // If no connection is made within three seconds, the answer is the default: status 0 and an
    // empty body.
    if (!socket.waitForConnected(3000))
        return {};
    socket.write(request);
    QByteArray response;
    QElapsedTimer clock;
    clock.start();
    // Content-Length is not parsed here. The loop reads until the service closes the connection,
    // polling every 100 ms and giving up after 15 seconds.
    while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 15000) {
        socket.waitForReadyRead(100);
        response += socket.readAll();
    }
    // This last read picks up bytes that arrived together with the close.
    response += socket.readAll();
    const qsizetype headEnd = response.indexOf("\r\n\r\n");
    // The status line is split on spaces. For "HTTP/1.1 413 Payload Too Large", part 1 is "413",
    // which gives 413. A missing part reads as empty, which gives 0.
    const QList<QByteArray> statusLine = response.left(response.indexOf("\r\n")).split(' ');
    // The body is everything after the first blank line. A response with no blank line has an
    // empty body.
    return {statusLine.value(1).toInt(), headEnd < 0 ? QByteArray() : response.mid(headEnd + 4)};
}

// Adds the Host, form Content-Type and Content-Length headers that
// serviceRefusesHostileRequests_data()'s form() leaves out. The length is taken from the form, so
// the service's well-formed path is the one exercised.
HttpAnswer post(quint16 port, const QByteArray &path, const QByteArray &form)
{
    return exchange(port,
                    "POST " + path
                        + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                        + "Content-Length: " + QByteArray::number(form.size()) + "\r\n\r\n" + form);
}

} // namespace

// Stands in for the host's account slots, with the host's argument types.
class AccountHost : public HostCallLog
{
    Q_OBJECT
public:
    // Registers only the account-related functions. Any call the movie makes to a name not in the
    // table is not recorded here.
    void attach(QtKinemoPlayer &player)
    {
        static const char *const functions[][2] = {
            {"WelcomeScreen_ContainerInitialized", "containerInitialized"},
            {"WelcomeScreenHost_showPod", "showPod"},
            {"dumpQuennelLog", "dumpQuennelLog"},
            {"signinEventHandler", "signinEvent"},
            {"signupEventHandler", "signupEvent"},
            {"forgetMeEventHandler", "forgetMeEvent"},
            {"myAccountEventHandler", "myAccountEvent"},
            {"WS_CacheLoginInformationToRegistry", "cacheLoginInformation"},
            {"setLastAccountCreateAttemptDate", "setLastAccountCreateAttemptDate"},
            {"WSLaunchUpgradeAccount", "launchUpgradeAccount"},
        };
        registerOn(player, functions);
    }

public Q_SLOTS:
    // The band geometry is dropped, and only the fact of the call is kept. That is all
    // loadWelcomeMovie() waits for.
    void containerInitialized(bool, int, int, int, int, int) { add("WelcomeScreen_ContainerInitialized", {}); }
    void showPod(bool show) { add("WelcomeScreenHost_showPod", {show}); }
    void dumpQuennelLog(const QString &line) { add("dumpQuennelLog", {line}); }
    void signinEvent(const QString &result) { add("signinEventHandler", {result}); }
    void signupEvent(const QString &result) { add("signupEventHandler", {result}); }
    void forgetMeEvent(const QString &result) { add("forgetMeEventHandler", {result}); }
    void myAccountEvent(const QString &result) { add("myAccountEventHandler", {result}); }
    // The two strings are recorded as {type, duration}. signInByKeyboard() compares them against
    // its row's type and duration columns.
    void cacheLoginInformation(const QString &type, const QString &duration)
    {
        add("WS_CacheLoginInformationToRegistry", {type, duration});
    }
    void setLastAccountCreateAttemptDate(const QString &date) { add("setLastAccountCreateAttemptDate", {date}); }
    // Taken as an int. menuUpgradesAndSignsOut() expects exactly one call with the value 1.
    void launchUpgradeAccount(int workflowType) { add("WSLaunchUpgradeAccount", {workflowType}); }
};

// Every test gets its own service, host and player from init() and openWelcome(). Only the
// documented click points are read once per run.
class tst_WelcomeAccount : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void signInByKeyboard_data();
    void signInByKeyboard();
    void wrongPasswordShowsErrorAndTellsHost();
    void unreachableServiceShowsNetworkError();
    void createAccount_data();
    void createAccount();
    void myAccountChangesFirstName();
    void cachedSignInOpensAccountPage();
    void menuUpgradesAndSignsOut();
    void hostSignsOut_data();
    void hostSignsOut();
    void panelsMovePodPlayerAside();
    void disabledMembershipHidesSignIn();
    void germanPanels();
    void serviceRefusesHostileRequests_data();
    void serviceRefusesHostileRequests();
    void addUserRefusesTakenName();

private:
    // Returns false when the movie never reported in. Every test wraps the call in QVERIFY.
    bool openWelcome();
    QString callWelcome(const char *name, const QVariantList &args = {});
    void clickPoint(const char *name);
    void typeInto(const char *field, const QString &text);
    void signInThroughPanel(const QString &userName, const QString &password);
    void rememberedSignIn(const QString &userName, const QString &ticketVector = QStringLiteral("ticket"));
    QImage band();
    QString focusedName() const;
    QString debugLog() const;

    // Where the membership area of the band is drawn.
    static constexpr QRect MembershipArea{QPoint(500, 4), QPoint(758, 36)};

    // Declared first, so it is constructed before the player and destroyed after it.
    CompiledMovieCache m_compiledMovies;
    std::unique_ptr<TestRoot> m_root;
    std::unique_ptr<AccountService> m_service;
    std::unique_ptr<AccountHost> m_host;
    // Declared last, so it would be destroyed first even without the explicit reset in cleanup().
    std::unique_ptr<QtKinemoPlayer> m_welcome;
    // Filled once by initTestCase() and read by clickPoint() and
    // wrongPasswordShowsErrorAndTellsHost().
    QHash<QString, QPoint> m_points;
};

void tst_WelcomeAccount::initTestCase()
{
    // The debug log is read back here.
    Platform::installDebugOutput();
    // ACCOUNT_SERVICE is a build-time path. The suite stops here when it is missing, rather than
    // failing in every test.
    QVERIFY(QFile::exists(QStringLiteral(ACCOUNT_SERVICE)));
    QVERIFY(QFile::exists(requiredFile(QStringLiteral("WelcomeScreenContainer.swf"))));
    // documentedPoints() returns an empty hash when the movie cannot be opened, so the loop below
    // then fails at the first name.
    m_points = documentedPoints();
    // These are all the names clickPoint() is called with in this file. Checking them up front
    // turns a renamed point in the movie's header into one clear failure.
    for (const char *name : {"Sign in link", "Create account link", "Account menu button", "My account item",
                             "Upgrade item", "Sign out item", "Panel first field", "Panel second field",
                             "Panel third field", "Sign-in button", "Create-account button", "Save button"})
        QVERIFY2(m_points.contains(QLatin1String(name)), name);
    QDir().mkpath(QStringLiteral(SCREENSHOTS_DIR));
}

void tst_WelcomeAccount::init()
{
    // A fresh root per test keeps each debug log and accounts file separate from the other tests.
    m_root = std::make_unique<TestRoot>();
    // Set before any player exists, so the player's output goes to this test's file, which
    // debugLog() reads back.
    qputenv("DRAVIA_DEBUG_LOG", m_root->filePath("debug.log").toUtf8());
    // The accounts live under the root, so serviceRefusesHostileRequests() and
    // addUserRefusesTakenName() can read the same file.
    m_service = std::make_unique<AccountService>(m_root->filePath("accounts.json"));
    // The membership runs as long as the service says, not a year by rule.
    QCOMPARE(m_service->addUser({"pat", "secret1", "Pat", "premium", "3 months"}), 0);
    // With only three fields, the "basic" row of signInByKeyboard_data() expects this account back
    // with type basic and duration none. addUser() returns 0 on success.
    QCOMPARE(m_service->addUser({"lee", "letmein", "Lee"}), 0);
    // The service must be listening before openWelcome() passes its address to the movie.
    QVERIFY(m_service->start());
    m_host = std::make_unique<AccountHost>();
}

void tst_WelcomeAccount::cleanup()
{
    // The player goes first, because its callbacks point at the host that is reset next.
    m_welcome.reset();
    m_host.reset();
    // The service log is printed only for a failed test and only while the service still exists.
    if (m_service && QTest::currentTestFailed())
        qInfo().noquote() << "service log:\n" << m_service->log();
    // Stopped before the root is removed, because the service's accounts file lives in it.
    m_service.reset();
    qunsetenv("DRAVIA_DEBUG_LOG");
    m_root.reset();
}

QString tst_WelcomeAccount::debugLog() const
{
    // The whole file is read on every call. Tests poll this inside QTRY_VERIFY until the expected
    // line appears.
    QFile log(m_root->filePath("debug.log"));
    // A log that has not been created yet reads as empty, not as a failure.
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll());
}

// Loaded the way the host does, then told where the account service is.
bool tst_WelcomeAccount::openWelcome()
{
    m_welcome = std::make_unique<QtKinemoPlayer>();
    // Tracing is on so that the tests can check that traced documents have their secrets redacted.
    m_welcome->setTraceCalls(true); // as the launcher traces it
    // Fails when the window is not exposed, loadMovie() fails, or the container never reports in.
    if (!loadWelcomeMovie(*m_welcome, *m_host))
        return false;
    // The address is only known after init() started the service, and it is sent only once the
    // movie is running.
    callWelcome("WelcomeScreenHost_setTibboServerURL", {m_service->address()});
    return true;
}

QString tst_WelcomeAccount::callWelcome(const char *name, const QVariantList &args)
{
    // The arguments are passed by address, and the player's string result is returned unchanged.
    return m_welcome->callFunction(name, &args);
}

void tst_WelcomeAccount::clickPoint(const char *name)
{
    // QVERIFY2 returns from this helper only: the caller carries on, but the test is already
    // marked as failed.
    QVERIFY2(m_points.contains(QLatin1String(name)), name);
    click(m_welcome.get(), m_points.value(QLatin1String(name)));
}

void tst_WelcomeAccount::typeInto(const char *field, const QString &text)
{
    // The click focuses the field. The keys are then added to whatever text it already holds,
    // which is why myAccountChangesFirstName() clears the field first.
    clickPoint(field);
    QTest::keyClicks(m_welcome.get(), text);
}

void tst_WelcomeAccount::signInThroughPanel(const QString &userName, const QString &password)
{
    // The link must be clicked first: the panel's fields and button exist only once it is open.
    clickPoint("Sign in link");
    typeInto("Panel first field", userName);
    typeInto("Panel second field", password);
    clickPoint("Sign-in button");
}

// As the host reports a user it remembers from an earlier start.
void tst_WelcomeAccount::rememberedSignIn(const QString &userName, const QString &ticketVector)
{
    // The values are, in order: the remembered flag, the user name, the ticket vector, then three
    // fixed values. hostSignsOut() sends "false" as the first value to sign the user out.
    callWelcome("WelcomScreenHost_setAccountInfo",
                {QStringLiteral("true"), userName, ticketVector, QStringLiteral("100001"), QStringLiteral("basic"),
                 QStringLiteral("none")});
}

QString tst_WelcomeAccount::focusedName() const
{
    // Reads the focused control below the player widget. The result is empty when the movie has no
    // control in focus.
    QAccessibleInterface *focused = QAccessible::queryAccessibleInterface(m_welcome.get())->focusChild();
    return focused ? focused->text(QAccessible::Name) : QString();
}

QImage tst_WelcomeAccount::band()
{
    // Away from the band, so that no hover shows in it.
    moveMouse(m_welcome.get(), QPoint(300, 460));
    // Grabbed only after the band stops changing, so two calls in the same state compare equal.
    return settledGrab(*m_welcome, MembershipArea);
}

void tst_WelcomeAccount::signInByKeyboard_data()
{
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("duration");
    // No pointer at all: Tab to the sign-in link, Return, the user name,
    // Tab, the password, Return.
    QTest::addColumn<bool>("keysOnly");
    // The password is the one init() gave this account, and the type and duration are those it was
    // created with.
    QTest::newRow("premium") << "pat"
                             << "secret1"
                             << "Pat"
                             << "premium"
                             << "3 months" << false;
    // User names are matched without regard to case.
    QTest::newRow("basic") << "LEE"
                           << "letmein"
                           << "Lee"
                           << "basic"
                           << "none" << true;
}

// One row signs in with the pointer and compares band grabs. The other uses keys only and checks
// where the focus lands.
void tst_WelcomeAccount::signInByKeyboard()
{
    QFETCH(QString, userName);
    QFETCH(QString, password);
    QFETCH(QString, firstName);
    QFETCH(QString, type);
    QFETCH(QString, duration);
    QFETCH(bool, keysOnly);
    QVERIFY(openWelcome());
    // The band is grabbed with the pointer away from it: not in a keys-only run.
    const QImage signedOut = keysOnly ? QImage() : band();

    if (keysOnly) {
        // At most ten Tabs. If "Sign in" is still not in focus, the QCOMPARE that follows reports
        // it.
        for (int i = 0; i < 10 && focusedName() != "Sign in"; ++i)
            QTest::keyClick(m_welcome.get(), Qt::Key_Tab);
        QCOMPARE(focusedName(), QString("Sign in"));
        // The panel opens with the focus in its first field.
        QTest::keyClick(m_welcome.get(), Qt::Key_Return);
        QTest::keyClicks(m_welcome.get(), userName);
        QTest::keyClick(m_welcome.get(), Qt::Key_Tab);
        QTest::keyClicks(m_welcome.get(), password);
        QTest::keyClick(m_welcome.get(), Qt::Key_Return);
    } else {
        signInThroughPanel(userName, password);
    }
    // QTRY_COMPARE waits for the network round trip and then requires exactly one result.
    QTRY_COMPARE(m_host->of("signinEventHandler").size(), 1);
    // The document reaches the host whole: markup, line feeds and all.
    const QHash<QString, QString> result = resultValues(m_host->of("signinEventHandler")[0][0].toString());
    QCOMPARE(result.value("signin"), QStringLiteral("success"));
    // The "basic" row types "LEE", but the service answers with the stored name, so the expected
    // value is the typed name in lower case.
    QCOMPARE(result.value("user_name"), userName.toLower());
    QCOMPARE(result.value("first_name"), firstName);
    // The ticket vector is multi-line: the service's answer splits into five parts on line feeds.
    QCOMPARE(result.value("ticket_vector").split('\n').size(), 5);
    QCOMPARE(result.value("tibbo_server_url"), m_service->address());
    QCOMPARE(result.value("kelvo_server_url"), QStringLiteral("shop.test"));
    // Exactly one caching call is expected, holding the row's type and duration as strings.
    QCOMPARE(m_host->of("WS_CacheLoginInformationToRegistry"), (QList<QVariantList>{{type, duration}}));
    // The host gets the result document before it is asked to cache the login.
    QVERIFY(m_host->indexOf("signinEventHandler") < m_host->indexOf("WS_CacheLoginInformationToRegistry"));
    QVERIFY2(debugLog().contains("Account: signin success\n"), qPrintable(debugLog()));
    // The document was traced, its secrets were not.
    const QString log = debugLog();
    // The password must appear nowhere in the debug log, traced or otherwise.
    QVERIFY2(!log.contains(password), "the password reached the debug output");
    // The traced document appears with its markup escaped, and the ticket vector's contents are
    // replaced by a marker.
    QVERIFY2(log.contains("ticket_vector&gt;[redacted]&lt;/ticket_vector"), qPrintable(log));
    // Lines under eight characters are skipped, because text that short could appear in the log by
    // chance.
    for (const QString &line : result.value("ticket_vector").split('\n'))
        QVERIFY2(line.size() < 8 || !log.contains(line), qPrintable("the ticket reached the debug output: " + line));
    // The session id is checked to be non-empty first, so the next check cannot pass trivially on
    // an empty string.
    QVERIFY(!result.value("session_id").isEmpty());
    QVERIFY2(!log.contains(result.value("session_id")), "the session reached the debug output");

    // The band shows who signed in instead of the way in, and the keyboard
    // is back on it.
    if (keysOnly)
        QCOMPARE(focusedName(), QString("Account menu"));
    else
        QVERIFY(band() != signedOut);
}

// Checks that the error line is blank before the failed sign-in and drawn after it, and that a
// second attempt with the password cleared sends nothing.
void tst_WelcomeAccount::wrongPasswordShowsErrorAndTellsHost()
{
    QVERIFY(openWelcome());
    clickPoint("Sign in link");
    // The error line lies between the last field and the button.
    const QPoint field = m_points.value("Panel second field");
    const QPoint button = m_points.value("Sign-in button");
    // The rectangle spans 110 pixels either side of the field and runs from 20 below the field to
    // 20 above the button. With the field at (400, 200) and the button at (400, 280), it runs from
    // (290, 220) to (510, 260).
    const QRect errorLine(QPoint(field.x() - 110, field.y() + 20), QPoint(field.x() + 110, button.y() - 20));
    QVERIFY(!hasDrawing(settledGrab(*m_welcome, errorLine)));

    typeInto("Panel first field", QStringLiteral("pat"));
    typeInto("Panel second field", QStringLiteral("guess"));
    clickPoint("Sign-in button");
    QTRY_COMPARE(m_host->of("signinEventHandler").size(), 1);
    // The failure document holds nothing but the outcome: no name, ticket or session.
    QCOMPARE(resultValues(m_host->of("signinEventHandler")[0][0].toString()),
             (QHash<QString, QString>{{"signin", "failure"}}));
    QVERIFY(debugLog().contains("Account: signin failure\n"));
    // A failed sign-in is not cached.
    QVERIFY(m_host->of("WS_CacheLoginInformationToRegistry").isEmpty());

    // The panel stays, with the error line; the user name stays typed and
    // the password is gone.
    QVERIFY(hasDrawing(settledGrab(*m_welcome, errorLine)));
    // The password field is now empty, so this click stops in the movie with "incomplete". The
    // count below shows that no second result reached the host.
    clickPoint("Sign-in button");
    QTRY_VERIFY(debugLog().contains("Account: signin incomplete\n"));
    QCOMPARE(m_host->of("signinEventHandler").size(), 1);
}

void tst_WelcomeAccount::unreachableServiceShowsNetworkError()
{
    QVERIFY(openWelcome());
    // Nothing listens where the service was.
    m_service->stop();
    signInThroughPanel(QStringLiteral("pat"), QStringLiteral("secret1"));
    // A network error is only traced. The host is not given a result document for it.
    QTRY_VERIFY2(debugLog().contains("Account: signin network error\n"), qPrintable(debugLog()));
    QVERIFY(m_host->of("signinEventHandler").isEmpty());
    QVERIFY(m_host->of("WS_CacheLoginInformationToRegistry").isEmpty());

    // What was typed survives: once a service answers (on a fresh port the
    // movie is told of), the same panel signs in with one more click.
    QVERIFY(m_service->start());
    // The restarted service may listen on a different port, so the movie is given the new address
    // before the retry.
    callWelcome("WelcomeScreenHost_setTibboServerURL", {m_service->address()});
    // This works only because the panel kept both fields: nothing is typed again.
    clickPoint("Sign-in button");
    QTRY_COMPARE(m_host->of("signinEventHandler").size(), 1);
    QCOMPARE(resultValues(m_host->of("signinEventHandler")[0][0].toString()).value("signin"),
             QStringLiteral("success"));
}

void tst_WelcomeAccount::createAccount_data()
{
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("trace");
    QTest::addColumn<bool>("asked"); // the service was asked
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("new") << "Robin"
                         << "robin@example.org"
                         << "hunter22"
                         << "Account: signup success\n"
                         << true << true;
    // The name differs only in case from an account init() created, so the service finds it taken.
    QTest::newRow("taken") << "Pat"
                           << "PAT"
                           << "another1"
                           << "Account: signup failure (exists)\n"
                           << true << false;
    // This row fails inside the movie, so the service never sees a request. The asked column is
    // false.
    QTest::newRow("short password") << "Kim"
                                    << "kim"
                                    << "abc"
                                    << "Account: signup password too short\n"
                                    << false << false;
}

void tst_WelcomeAccount::createAccount()
{
    QFETCH(QString, firstName);
    QFETCH(QString, userName);
    QFETCH(QString, password);
    QFETCH(QString, trace);
    QFETCH(bool, asked);
    QFETCH(bool, signedIn);
    QVERIFY(openWelcome());
    clickPoint("Create account link");
    typeInto("Panel first field", firstName);
    typeInto("Panel second field", userName);
    typeInto("Panel third field", password);
    clickPoint("Create-account button");
    // Each row waits for its own trace line, which shows where the attempt ended.
    QTRY_VERIFY2(debugLog().contains(trace), qPrintable(debugLog()));

    // Nothing left the movie: no date, no signup result, and no account stored under the typed
    // name.
    if (!asked) {
        QVERIFY(m_host->of("setLastAccountCreateAttemptDate").isEmpty());
        QVERIFY(m_host->of("signupEventHandler").isEmpty());
        QVERIFY(m_service->account(userName).isEmpty());
        return;
    }
    // The attempt is dated before the service hears of it.
    QCOMPARE(m_host->of("setLastAccountCreateAttemptDate").size(), 1);
    // The date is parsed as an ISO date. An unparsable value gives an invalid QDate, which fails
    // the range check that follows.
    const QDate date = QDate::fromString(m_host->of("setLastAccountCreateAttemptDate")[0][0].toString(), Qt::ISODate);
    // A difference of one day either way is allowed, so a run that crosses midnight still passes.
    QVERIFY(qAbs(date.daysTo(QDate::currentDate())) <= 1);
    QCOMPARE(m_host->of("signupEventHandler").size(), 1);
    // The date is recorded before the signup result, as the earlier comment says.
    QVERIFY(m_host->indexOf("setLastAccountCreateAttemptDate") < m_host->indexOf("signupEventHandler"));
    const QHash<QString, QString> signup = resultValues(m_host->of("signupEventHandler")[0][0].toString());
    QCOMPARE(signup.value("signup"), signedIn ? QStringLiteral("success") : QStringLiteral("failure"));

    if (!signedIn) {
        // The wait gives a sign-in that should not follow a failed signup time to show up, before
        // its absence is checked.
        QTest::qWait(200);
        QVERIFY(m_host->of("signinEventHandler").isEmpty());
        // The failed signup did not change the existing account's first name.
        QCOMPARE(m_service->account(QStringLiteral("pat"))["first_name"].toString(), QStringLiteral("Pat"));
        return;
    }
    QCOMPARE(m_service->account(userName)["first_name"].toString(), firstName);
    // A new account signs in at once.
    QTRY_COMPARE(m_host->of("signinEventHandler").size(), 1);
    const QHash<QString, QString> signin = resultValues(m_host->of("signinEventHandler")[0][0].toString());
    QCOMPARE(signin.value("signin"), QStringLiteral("success"));
    QCOMPARE(signin.value("user_name"), userName);
    // The sign-in that follows belongs to the account just created: both documents carry the same
    // user_id.
    QCOMPARE(signin.value("user_id"), signup.value("user_id"));
}

void tst_WelcomeAccount::myAccountChangesFirstName()
{
    QVERIFY(openWelcome());
    signInThroughPanel(QStringLiteral("pat"), QStringLiteral("secret1"));
    QTRY_COMPARE(m_host->of("signinEventHandler").size(), 1);
    // The band is grabbed while signed in under the old first name, so a rename shows up as a
    // different grab.
    const QImage asPat = band();

    clickPoint("Account menu button");
    clickPoint("My account item");
    // The field holds the first name: three backspaces empty it.
    clickPoint("Panel first field");
    // End places the cursor after the seeded first name, which has three letters, so the three
    // backspaces empty the field.
    QTest::keyClick(m_welcome.get(), Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(m_welcome.get(), Qt::Key_Backspace);
    QTest::keyClicks(m_welcome.get(), QStringLiteral("Patricia"));
    clickPoint("Save button");
    QTRY_COMPARE(m_host->of("myAccountEventHandler").size(), 1);
    const QHash<QString, QString> result = resultValues(m_host->of("myAccountEventHandler")[0][0].toString());
    QCOMPARE(result.value("myAccount"), QStringLiteral("success"));
    QCOMPARE(result.value("first_name"), QStringLiteral("Patricia"));
    QCOMPARE(result.value("user_name"), QStringLiteral("pat"));
    // A saved account page also returns a five-part ticket vector, just as sign-in does.
    QCOMPARE(result.value("ticket_vector").split('\n').size(), 5);
    // The change is checked in the service's store, not just in the movie's answer.
    QCOMPARE(m_service->account(QStringLiteral("pat"))["first_name"].toString(), QStringLiteral("Patricia"));
    QVERIFY(debugLog().contains("Account: myAccount success\n"));
    // The band now draws the new first name.
    QVERIFY(band() != asPat);
}

// A start with a remembered user: the ticket vector the host kept (the
// service's five lines and the user name) opens the account page without
// a password, and stays out of the debug output.
void tst_WelcomeAccount::cachedSignInOpensAccountPage()
{
    // This signs in directly with the service, bypassing the movie, to obtain a ticket vector that
    // the service really issued.
    const HttpAnswer signin = post(m_service->port(), "/signin", "user_name=lee&password=letmein");
    QCOMPARE(signin.status, 200);
    const QString ticketVector = resultValues(QString::fromUtf8(signin.body)).value("ticket_vector");
    // The third line of the vector (index 2) is the token. It must not appear in the log once the
    // host hands the vector to the movie.
    const QString token = ticketVector.section('\n', 2, 2);
    QCOMPARE(token.size(), 32);

    QVERIFY(openWelcome());
    // The host's remembered vector is the service's lines followed by a line holding the user
    // name.
    rememberedSignIn(QStringLiteral("lee"), ticketVector + QStringLiteral("\nlee"));
    // Checked right after the hand-over, before any request could trace the ticket.
    QVERIFY2(!debugLog().contains(token), "the ticket reached the debug output");
    clickPoint("Account menu button");
    clickPoint("My account item");
    // The host keeps no first name: the field starts empty.
    typeInto("Panel first field", QStringLiteral("Leonie"));
    clickPoint("Save button");
    QTRY_COMPARE(m_host->of("myAccountEventHandler").size(), 1);
    QCOMPARE(resultValues(m_host->of("myAccountEventHandler")[0][0].toString()).value("myAccount"),
             QStringLiteral("success"));
    QCOMPARE(m_service->account(QStringLiteral("lee"))["first_name"].toString(), QStringLiteral("Leonie"));

    // A ticket the service never issued is refused; the panel says so.
    rememberedSignIn(QStringLiteral("lee"), QStringLiteral("DTV1\n100002\n%1\n").arg(QString(32, QLatin1Char('0'))));
    clickPoint("Account menu button");
    clickPoint("My account item");
    clickPoint("Save button");
    // The second result is counted on top of the first, so the first save's result is not mistaken
    // for it.
    QTRY_COMPARE(m_host->of("myAccountEventHandler").size(), 2);
    QCOMPARE(resultValues(m_host->of("myAccountEventHandler")[1][0].toString()).value("myAccount"),
             QStringLiteral("failure"));
    QVERIFY(debugLog().contains("Account: myAccount failure\n"));
}

void tst_WelcomeAccount::menuUpgradesAndSignsOut()
{
    QVERIFY(openWelcome());
    const QImage signedOut = band();
    rememberedSignIn(QStringLiteral("pat"));
    QVERIFY(band() != signedOut);

    clickPoint("Account menu button");
    clickPoint("Upgrade item");
    // The upgrade item asks the host to start workflow 1, exactly once.
    QCOMPARE(m_host->of("WSLaunchUpgradeAccount"), (QList<QVariantList>{{1}}));

    // The count is taken before signing out, so the check below can require exactly one more log
    // line.
    const qsizetype logged = m_host->of("dumpQuennelLog").size();
    clickPoint("Account menu button");
    clickPoint("Sign out item");
    // Never an empty text: the host would read the text before it.
    QCOMPARE(m_host->of("forgetMeEventHandler"), (QList<QVariantList>{{QStringLiteral("signout")}}));
    // Signing out writes exactly one line to the host's log.
    QCOMPARE(m_host->of("dumpQuennelLog").size(), logged + 1);
    QVERIFY(debugLog().contains("Account: signout\n"));
    // After sign-out, the band is the exact signed-out image again.
    QCOMPARE(band(), signedOut);
}

void tst_WelcomeAccount::hostSignsOut_data()
{
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QVariantList>("args");
    // Each row signs out from the host side: by logout, by a notification, or by account info that
    // is no longer remembered.
    QTest::newRow("logout") << QByteArray("logout") << QVariantList();
    QTest::newRow("signed out elsewhere")
        << QByteArray("WelcomeScreen_HandleDMSNotification") << QVariantList{QStringLiteral("SignedOutEvent")};
    // The same values rememberedSignIn() sends, except that the first is "false".
    QTest::newRow("not remembered") << QByteArray("WelcomScreenHost_setAccountInfo")
                                    << QVariantList{"false", "pat", "ticket", "100001", "basic", "none"};
}

void tst_WelcomeAccount::hostSignsOut()
{
    QFETCH(QByteArray, function);
    QFETCH(QVariantList, args);
    QVERIFY(openWelcome());
    const QImage signedOut = band();
    rememberedSignIn(QStringLiteral("pat"));
    QVERIFY(band() != signedOut);
    // Another application's sign-in changes nothing by itself.
    callWelcome("WelcomeScreen_HandleDMSNotification", {QStringLiteral("SignedInEvent")});
    QVERIFY(band() != signedOut);

    // constData() is used because callWelcome() takes a C string and the row stores a QByteArray.
    callWelcome(function.constData(), args);
    // The band returns to the image grabbed before sign-in.
    QCOMPARE(band(), signedOut);
    // Nothing goes back to the host: it signed out already.
    QVERIFY(m_host->of("forgetMeEventHandler").isEmpty());
}

// The pod player is a widget over the pod area, where the panels lie: it
// is hidden while a panel is open, and only if it was shown.
void tst_WelcomeAccount::panelsMovePodPlayerAside()
{
    QVERIFY(openWelcome());
    clickPoint("Sign in link");
    // Only one call is recorded for this open-and-close: the pod was never shown, so closing the
    // panel does not show it.
    click(m_welcome.get(), QPoint(200, 300));
    QCOMPARE(m_host->of("WelcomeScreenHost_showPod"), (QList<QVariantList>{{false}}));

    // Giving the movie a pod file list makes it show the pod, which the next check sees as a true
    // call.
    callWelcome("WelcomScreenHost_setDynamicContentFileList",
                {QStringLiteral("<dynamic_content_info><root_directory>/pods/</root_directory><filelist>"
                                "<file>A.metadata.xml</file></filelist></dynamic_content_info>")});
    QCOMPARE(m_host->of("WelcomeScreenHost_showPod").last(), QVariantList{true});
    clickPoint("Create account link");
    QCOMPARE(m_host->of("WelcomeScreenHost_showPod").last(), QVariantList{false});
    // A click beside the panel closes it.
    click(m_welcome.get(), QPoint(200, 300));
    QCOMPARE(m_host->of("WelcomeScreenHost_showPod").last(), QVariantList{true});
    // Four calls in all: false, true, false, true.
    QCOMPARE(m_host->of("WelcomeScreenHost_showPod").size(), 4);
}

void tst_WelcomeAccount::disabledMembershipHidesSignIn()
{
    QVERIFY(openWelcome());
    const QImage shown = band();
    // These splash parameters are the ones that hide the membership part of the band.
    callWelcome("WelcomeScreenHost_setSplashScreenParams",
                {"Credits", "Version 9.0", "WELCOME TO", "", "", true, "Launching O...", "Launching E..."});
    const QImage hidden = band();
    QVERIFY(hidden != shown);
    // Nothing is left to click, even for a remembered user.
    rememberedSignIn(QStringLiteral("pat"));
    QCOMPARE(band(), hidden);
    // Neither click reaches the host: the call count stays the same after a short wait.
    const qsizetype calls = m_host->calls.size();
    clickPoint("Sign in link");
    clickPoint("Account menu button");
    QTest::qWait(100);
    QCOMPARE(m_host->calls.size(), calls);
}

// Each panel in German with its longest error line, for a look at the fit.
void tst_WelcomeAccount::germanPanels()
{
    // The band's links are documented where the English texts put them.
    const auto language = [this](const char *locale) {
        // The locale is switched through the host function, with "win" as the second argument.
        callWelcome("WelcomScreenHost_setLocaleString", {QLatin1String(locale), QStringLiteral("win")});
    };
    QVERIFY(openWelcome());
    // With the service stopped, sign-in ends in the network error, whose message is the line
    // captured in the screenshot.
    m_service->stop();
    clickPoint("Sign in link");
    // The panel is opened in English, because the documented points are where the English texts
    // put the links. Only then is the language switched.
    language("de_de");
    typeInto("Panel first field", QStringLiteral("pat"));
    typeInto("Panel second field", QStringLiteral("secret1"));
    clickPoint("Sign-in button");
    QTRY_VERIFY(debugLog().contains("Account: signin network error\n"));
    settledGrab(*m_welcome, m_welcome->rect()).save(QStringLiteral(SCREENSHOTS_DIR "/welcome-signin-de.png"));
    // A click beside the panel closes it before the next panel is opened.
    click(m_welcome.get(), QPoint(200, 300));

    // Back to English so that the create-account link is at its documented point.
    language("en_us");
    clickPoint("Create account link");
    language("de_de");
    // Only the third field is filled, so the movie stops with "incomplete" and shows that error.
    typeInto("Panel third field", QStringLiteral("x"));
    clickPoint("Create-account button");
    QTRY_VERIFY(debugLog().contains("Account: signup incomplete\n"));
    settledGrab(*m_welcome, m_welcome->rect()).save(QStringLiteral(SCREENSHOTS_DIR "/welcome-signup-de.png"));
    click(m_welcome.get(), QPoint(200, 300));

    // The account menu appears only once a user is signed in.
    rememberedSignIn(QStringLiteral("pat"));
    clickPoint("Account menu button");
    settledGrab(*m_welcome, m_welcome->rect()).save(QStringLiteral(SCREENSHOTS_DIR "/welcome-accountmenu-de.png"));
}

void tst_WelcomeAccount::serviceRefusesHostileRequests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    // Builds a request with no Host or Content-Type header. Rows built with it are refused for the
    // reason their name gives, not for the missing headers.
    const auto form = [](const QByteArray &path, const QByteArray &body) -> QByteArray {
        return "POST " + path + " HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    QTest::newRow("not http") << QByteArray("HELLO\r\n\r\n") << 400;
    // The length is given explicitly because these bytes contain a zero byte, which would
    // otherwise end the literal early.
    QTest::newRow("binary head") << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15) << 400;
    QTest::newRow("unknown path") << form("/admin", "user_name=pat") << 404;
    QTest::newRow("not post") << QByteArray("GET /signin HTTP/1.1\r\n\r\n") << 405;
    QTest::newRow("no length") << QByteArray("POST /signin HTTP/1.1\r\n\r\n") << 411;
    QTest::newRow("chunked") << QByteArray("POST /signin HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n")
                             << 501;
    QTest::newRow("conflicting lengths") << QByteArray(
        "POST /signin HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd")
                                         << 400;
    // The request declares 900000 bytes but sends 200000. The 413 must come from the declared
    // length, because exchange() waits for the service to close the connection.
    QTest::newRow("huge body") << QByteArray("POST /signin HTTP/1.1\r\nContent-Length: 900000\r\n\r\n")
            + QByteArray(200000, 'a')
                               << 413;
    // The header alone is over 40000 bytes, with no body at all.
    QTest::newRow("huge head") << "POST /signin HTTP/1.1\r\nX-Filler: " + QByteArray(40000, 'a') + "\r\n\r\n" << 431;
    QTest::newRow("broken escape") << form("/signin", "user_name=pat&password=%G1") << 400;
    QTest::newRow("not utf-8") << form("/signin", "user_name=%C3%28&password=x") << 400;
    // Each field may appear only once. A repeated field is refused even when one of its values
    // would sign in.
    QTest::newRow("field twice") << form("/signin", "user_name=pat&user_name=lee&password=secret1") << 400;
    QTest::newRow("missing password") << form("/signin", "user_name=pat") << 400;
    // A line feed inside a name is refused outright.
    QTest::newRow("line break in name") << form("/signup", "first_name=A%0AB&user_name=ab&password=123456") << 400;
    QTest::newRow("not a form") << QByteArray(
        "POST /signin HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}")
                                << 415;
}

void tst_WelcomeAccount::serviceRefusesHostileRequests()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    // The accounts file is read before the request, so it can be compared after it.
    QFile accounts(m_root->filePath("accounts.json"));
    QVERIFY(accounts.open(QIODevice::ReadOnly));
    const QByteArray before = accounts.readAll();
    accounts.close();

    QCOMPARE(exchange(m_service->port(), request).status, status);
    // A refused request must not stop the service.
    QVERIFY(m_service->running());
    // The service's log records the status with spaces around it, such as " 413 ". The check waits
    // for that entry.
    QTRY_VERIFY(m_service->log().contains(QLatin1Char(' ') + QString::number(status) + QLatin1Char(' ')));
    // The service still answers, and lost nothing.
    const HttpAnswer signin = post(m_service->port(), "/signin", "user_name=pat&password=secret1");
    // A well-formed sign-in still succeeds after the hostile request.
    QCOMPARE(signin.status, 200);
    QCOMPARE(resultValues(QString::fromUtf8(signin.body)).value("signin"), QStringLiteral("success"));
    QVERIFY(accounts.open(QIODevice::ReadOnly));
    // Only the number of stored accounts is compared, not the file's bytes.
    QCOMPARE(QJsonDocument::fromJson(accounts.readAll())["accounts"].toArray().size(),
             QJsonDocument::fromJson(before)["accounts"].toArray().size());
}

void tst_WelcomeAccount::addUserRefusesTakenName()
{
    QFile accounts(m_root->filePath("accounts.json"));
    QVERIFY(accounts.open(QIODevice::ReadOnly));
    const QByteArray before = accounts.readAll();
    accounts.close();
    // The name differs only in case from an existing account, so it is refused with code 1.
    QCOMPARE(m_service->addUser({"Pat", "other", "Other"}), 1);
    // This four-field user is refused with code 2, a different nonzero code.
    QCOMPARE(m_service->addUser({"sam", "pw", "Sam", "gold"}), 2);
    QVERIFY(accounts.open(QIODevice::ReadOnly));
    // Neither refusal touched the file: it is the same, byte for byte.
    QCOMPARE(accounts.readAll(), before);
    accounts.close();

    // A malformed file is refused and left as it is.
    QVERIFY(accounts.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Writes a truncated document that cannot be parsed.
    accounts.write("{\"accounts\": [{\"user_name\": \"x\"}");
    accounts.close();
    QCOMPARE(m_service->addUser({"sam", "pw", "Sam"}), 1);
    // Run from its command line with this file, the service also refuses to start, returning 1.
    QCOMPARE(AccountService::run({QStringLiteral("--accounts"), accounts.fileName()}), 1);
    QVERIFY(accounts.open(QIODevice::ReadOnly));
    // The malformed file is left exactly as it was written.
    QCOMPARE(accounts.readAll(), QByteArray("{\"accounts\": [{\"user_name\": \"x\"}"));
}

QTEST_MAIN(tst_WelcomeAccount)
#include "tst_welcomeaccount.moc"
