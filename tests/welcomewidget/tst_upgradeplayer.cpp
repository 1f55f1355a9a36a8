// The upgrade-account window end to end: the Welcome widget opens it, its
// loader movie comes from a local web server standing in for the commerce
// content server, and the loader's reports reach the widget and the
// Welcome movie.
#include "compiledmoviecache.h"
#include "platform/debugoutput.h"
#include "recordedcalls.h"
#include "testroot.h"

#include "player/qtkinemoplayer.h"
#include "settings/launcherfolders.h"
#include "settings/ptsettings.h"
#include "welcome/accountcache.h"
#include "welcome/kelvocheckoutswfplayer.h"
#include "welcome/welcomekinemocontainer.h"
#include "welcome/welcomewidget.h"

#include <QDir>
#include <QDomDocument>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The one path LoaderServer answers with the movie; loaderAddress() is expected to return the
// chosen server followed by exactly this path, as the loaderAddress test compares.
const char LoaderPath[] = "/dravia-content/9.0/kelvo_swf_loader/KelvoSwfLoader.swf";
// The settings group that setContentServer writes CommerceContentServer into; the loader address
// is read from the same value.
const char WebSettingsPath[] = "SOFTWARE\\Velmor\\Ombrex Dravia\\9.0\\Web";

// Has the loader movie make one of its reports to the host.
void report(KelvoCheckoutSwfPlayer *window, const char *name)
{
    // The report name is the single argument, converted from Latin-1, so plain ASCII names are
    // expected.
    const QList<QVariant> arguments{QString::fromLatin1(name)};
    // The call goes through the loader's player, not straight to the widget's slots, so the path
    // from the movie to the host is exercised too.
    window->player->callFunction("report", &arguments);
}

// Returns once every event posted so far has been handled.
bool nextTurn()
{
    bool turned = false;
    // A zero timer fires only after the event loop has handled the events already queued,
    // deleteLater requests among them; the tests rely on this to see windows go away.
    QTimer::singleShot(0, [&] { turned = true; });
    // qWaitFor keeps processing events, deferred deletions included, and returns false if the
    // timer has not fired within its default five-second timeout.
    return QTest::qWaitFor([&] { return turned; });
}

// Answers GET of the loader's path with the loader movie and anything else
// with 404; keeps the paths asked for.
class LoaderServer : public QTcpServer
{
public:
    explicit LoaderServer(const QByteArray &movie)
        : m_movie(movie)
    {
        // One newConnection signal may stand for several waiting sockets, so the loop takes them
        // all.
        connect(this, &QTcpServer::newConnection, this, [this] {
            // nextPendingConnection returns null once none are left, which ends the loop.
            while (QTcpSocket *socket = nextPendingConnection())
                serve(socket);
        });
    }

    // Request targets in order of arrival, whatever the method or the answer; 404 requests are
    // kept as well.
    QStringList requested;

private:
    void serve(QTcpSocket *socket)
    {
        // A socket is deleted once its peer or the write below closes it.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The buffer is shared with the lambda so that it lives as long as the connection and
        // gathers a request that arrives in several reads.
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            request->append(socket->readAll());
            // Nothing is answered until the blank line that ends the headers has arrived; any
            // request body is ignored.
            if (!request->contains("\r\n\r\n"))
                return;
            // The request line "GET /path HTTP/1.1" splits into method, path and version; value()
            // gives an empty array for a missing part, so a malformed line ends in a 404.
            const QList<QByteArray> line = request->left(request->indexOf("\r\n")).split(' ');
            // Cleared so that a further request read on this socket is parsed on its own.
            request->clear();
            requested.append(QString::fromLatin1(line.value(1)));
            // The path must match exactly: any query or trailing text after the loader's path gets
            // the 404 answer.
            const bool found = line.value(0) == "GET" && line.value(1) == LoaderPath;
            const QByteArray body = found ? m_movie : QByteArray("no such document");
            // Content-Length is the body's byte count, whether the body is the movie or the 404
            // text.
            socket->write(QByteArray(found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
                          + "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size())
                          + "\r\nConnection: close\r\n\r\n" + body);
            // disconnectFromHost waits for the pending write to go out before it closes, so the
            // whole answer is sent.
            socket->disconnectFromHost();
        });
    }

    QByteArray m_movie;
};

} // namespace

class tst_UpgradePlayer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void loaderAddress_data();
    void loaderAddress();
    void upgradeFlow_data();
    void upgradeFlow();
    void reportsWithoutWindow_data();
    void reportsWithoutWindow();
    void newerRequestReplacesWindow();
    void escapeClosesWithoutTellingTheMovie();
    void windowStaysAsCreatedWithoutServer();
    void demoLoaderUpgradesTheAccount();

private:
    void makeWidget(const MembershipStatus &membership = MembershipStatus());
    void setContentServer(const QString &value);
    QByteArray debugLog() const;

    CompiledMovieCache m_compiledMovies;
    // Made afresh for each test in init; the debug log lives in it.
    std::unique_ptr<TestRoot> m_root;
    // Lives for the whole test case and holds the application folder with its Required movies.
    QTemporaryDir m_application;
    std::unique_ptr<LoaderServer> m_server;
    // Owns the frameless top-level window; the WelcomeWidget is its child, so resetting it deletes
    // both.
    std::unique_ptr<QWidget> m_window;
    // Not owned: it points into m_window and is nulled in cleanup.
    WelcomeWidget *m_welcome = nullptr;
};

void tst_UpgradePlayer::initTestCase()
{
    // The debug log is read back here.
    Platform::installDebugOutput();
    // The application folder gets a Required folder holding both movies, each a copy of
    // RECORDING_MOVIE, whose calls takeCalls reads back.
    QVERIFY(QDir(m_application.path()).mkpath("Required"));
    // QFile::copy refuses an existing target, so this runs once per case, in initTestCase.
    for (const char *movie : {"WelcomeScreenContainer.swf", "PodPlayer.swf"})
        QVERIFY(QFile::copy(RECORDING_MOVIE, m_application.filePath(QString("Required/") + movie)));
    LauncherFolders::setApplicationFolder(m_application.path());
    // The tests compare English texts such as the window title and the unreachable message.
    qputenv("LANGUAGE", "en_US");
}

void tst_UpgradePlayer::init()
{
    m_root = std::make_unique<TestRoot>();
    // Debug output goes to this test's root; debugLog reads the same file.
    qputenv("DRAVIA_DEBUG_LOG", m_root->filePath("debug.log").toUtf8());
    QFile loader(UPGRADE_LOADER);
    QVERIFY(loader.open(QIODevice::ReadOnly));
    m_server = std::make_unique<LoaderServer>(loader.readAll());
    // Listening on the loopback with no port given lets the system pick a free one, read back with
    // serverPort().
    QVERIFY(m_server->listen(QHostAddress::LocalHost));
    setContentServer(QString("http://127.0.0.1:%1").arg(m_server->serverPort()));
}

void tst_UpgradePlayer::cleanup()
{
    // The window goes first, taking the widget and any upgrade window with it; the root goes last,
    // since the log file lives in it.
    m_window.reset();
    m_welcome = nullptr;
    m_server.reset();
    qunsetenv("DRAVIA_DEBUG_LOG");
    m_root.reset();
}

void tst_UpgradePlayer::makeWidget(const MembershipStatus &membership)
{
    // Window flags are given with no parent, so this is a top-level frameless window.
    m_window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    m_welcome = new WelcomeWidget(m_window.get(), nullptr, membership);
    auto *layout = new QHBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_welcome);
    m_window->show();
    // As the Welcome movie reports in; the recording movie does not.
    m_welcome->slotKinemoInit(true, 40, 764, 6, 791, 33);
    // Drops the calls made while the widget started, so each test sees only the calls it causes.
    takeCalls(m_welcome->containerPlayer());
}

// A null value removes the setting.
void tst_UpgradePlayer::setContentServer(const QString &value)
{
    PtSettingsLM settings{QLatin1String(WebSettingsPath)};
    // A null QString removes the value, while a blank string such as "  " is stored as it is.
    if (value.isNull())
        settings.remove("CommerceContentServer");
    else
        settings.setValue("CommerceContentServer", value);
    // Written at once, so a read that follows sees the new value.
    settings.sync();
}

QByteArray tst_UpgradePlayer::debugLog() const
{
    QFile log(m_root->filePath("debug.log"));
    // A missing log gives an empty array, so a contains() check on it is false.
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

void tst_UpgradePlayer::loaderAddress_data()
{
    // The null rows remove the setting rather than store an empty value.
    QTest::addColumn<QString>("configured"); // null: not configured
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("reported");
    const QString fallback = "https://content.velmor.example";
    QTest::newRow("not configured") << QString() << fallback << false;
    // A blank value is treated as not configured: fallback, and nothing logged.
    QTest::newRow("blank") << "  " << fallback << false;
    QTest::newRow("host name") << "cdn.test.example"
                               << "https://cdn.test.example" << false;
    // Blanks around the value are trimmed before the port is kept.
    QTest::newRow("host and port, blanks around") << " cdn.test.example:8443 "
                                                  << "https://cdn.test.example:8443" << false;
    // A trailing slash is dropped, so the loader path is not joined with "//".
    QTest::newRow("http address with a slash") << "http://127.0.0.1:8080/"
                                               << "http://127.0.0.1:8080" << false;
    // The scheme is lowercased while the folder is kept.
    QTest::newRow("address with a folder") << "HTTPS://cdn.test.example/mirror"
                                           << "https://cdn.test.example/mirror" << false;
    // Plain http is accepted for the loopback name and address, but not for the rows below.
    QTest::newRow("plain http to the loopback name") << "http://localhost:8080"
                                                     << "http://localhost:8080" << false;
    QTest::newRow("plain http to another machine") << "http://cdn.test.example" << fallback << true;
    // A name that starts like a loopback address is still another machine and falls back.
    QTest::newRow("plain http to a name like a loopback address") << "http://127.evil.example" << fallback << true;
    QTest::newRow("other scheme") << "ftp://cdn.test.example" << fallback << true;
    // A bare host may not carry a path, unlike the full https address above.
    QTest::newRow("host with a path") << "cdn.test.example/mirror" << fallback << true;
    QTest::newRow("address with a query") << "https://cdn.test.example/?a=1" << fallback << true;
    QTest::newRow("not a host") << "cdn test example" << fallback << true;
}

void tst_UpgradePlayer::loaderAddress()
{
    QFETCH(QString, configured);
    QFETCH(QString, server);
    QFETCH(bool, reported);
    setContentServer(configured);
    QCOMPARE(KelvoCheckoutSwfPlayer::loaderAddress(), server + LoaderPath);
    // Only rejected values write a log line that names the setting.
    QCOMPARE(debugLog().contains("CommerceContentServer"), reported);
}

void tst_UpgradePlayer::upgradeFlow_data()
{
    QTest::addColumn<QString>("plusProduct"); // empty: a plain upgrade
    // For plus requests the column is unused: the plus row expects 2 in setUserName while this
    // column holds 0.
    QTest::addColumn<int>("workflowType");    // asked for by a plain upgrade
    QTest::addColumn<QString>("accountServer");
    QTest::addColumn<QString>("clientId");
    QTest::addColumn<QList<Call>>("accountCalls");
    // Used as the client id when the membership carries none of its own.
    const QString builtIn = MembershipStatus::builtInClientId();
    QTest::newRow("plain upgrade") << "" << 1 << "accounts.test.example"
                                   << "client-7"
                                   << QList<Call>{{"WelcomeScreenHost_setTibboServerURL", "accounts.test.example"},
                                                  {"setClientId", "client-7"},
                                                  {"setUserName", "dana", "", 1},
                                                  {"WelcomeScreenHost_setTicketVector", "t1\nt2"}};
    // A blank account server leaves out setTibboServerURL entirely, and the workflow type 0 is
    // passed on unchanged.
    QTest::newRow("blank account server, no client id of its own")
        << "" << 0 << " "
        << ""
        << QList<Call>{{"setClientId", builtIn},
                       {"setUserName", "dana", "", 0},
                       {"WelcomeScreenHost_setTicketVector", "t1\nt2"}};
    // The request names the user: the window sends the name it stored.
    QTest::newRow("plus account") << "oid-plus" << 0 << "accounts.test.example"
                                  << ""
                                  << QList<Call>{{"WelcomeScreenHost_setTibboServerURL", "accounts.test.example"},
                                                 {"setClientId", builtIn},
                                                 {"setUserName", "carla", "oid-plus", 2},
                                                 {"WelcomeScreenHost_setTicketVector", "t1\nt2"}};
}

void tst_UpgradePlayer::upgradeFlow()
{
    QFETCH(QString, plusProduct);
    QFETCH(int, workflowType);
    QFETCH(QString, accountServer);
    QFETCH(QString, clientId);
    QFETCH(QList<Call>, accountCalls);
    {
        AccountCache account;
        account.setAccountServerHost(accountServer);
        account.setUserName("dana");
        account.setTicketVector("t1\nt2");
        QVERIFY(account.save());
    }
    MembershipStatus membership;
    membership.clientId = clientId;
    makeWidget(membership);
    QtKinemoPlayer *container = m_welcome->containerPlayer();

    // Requested: the window shows at once, before its movie arrives.
    if (plusProduct.isEmpty()) {
        m_welcome->slotLaunchUpgradeAccount(workflowType);
    } else {
        m_welcome->slotLaunchUpgradeToPlusAccount(plusProduct, "carla");
        // A plus request stores the user it names, here "carla" over "dana", and keeps the ticket
        // vector.
        const AccountCache stored;
        QCOMPARE(stored.userName(), QString("carla"));
        QCOMPARE(stored.ticketVector(), QString("t1\nt2"));
    }
    // The QPointer turns null once the window is deleted, which the checks after DoneWithUpgrade
    // use.
    const QPointer<KelvoCheckoutSwfPlayer> window = m_welcome->upgradeWindow();
    QVERIFY(window);
    QCOMPARE(window->objectName(), QString("KelvoCheckoutSwfPlayer"));
    // A top-level window with the widget as parent, so it goes when the widget does.
    QVERIFY(window->isWindow());
    QCOMPARE(window->parentWidget(), m_welcome);
    QVERIFY(window->isVisible());
    QCOMPARE(window->size(), QSize(930, 530));
    QCOMPARE(window->windowTitle(), QString("Upgrade Account"));
    QCOMPARE(window->productOID, plusProduct);

    // QTRY polls until the loader movie has loaded and given its own size, 947 by 559.
    QTRY_COMPARE(window->player->movieSize(), QSize(947, 559));
    // The movie first; the runtime then looks for a qmldir beside it.
    QCOMPARE(m_server->requested.value(0), QString(LoaderPath));
    // Nothing is sent to the loader before it reports itself initialized.
    QCOMPARE(takeCalls(window->player), QList<Call>());

    report(window, "RemoteSWFInitialized");
    QCOMPARE(takeCalls(window->player), accountCalls);
    // The log text is matched as written, spelling included.
    QVERIFY(debugLog().contains("Remote SWF is initialzed...\n"));
    // Initialization alone does not resize the window; ShowMe does.
    QCOMPARE(window->size(), QSize(930, 530));

    report(window, "ShowMe");
    // ShowMe gives the window the movie's size.
    QCOMPARE(window->geometry(), QRect(10, 30, 947, 559));
    QVERIFY(window->isVisible());
    QTRY_VERIFY(window->player->hasFocus());
    // The Welcome movie hears that the loader is showing.
    QCOMPARE(takeCalls(container), (QList<Call>{{"CheckoutSwfLoaded"}}));

    // Hidden at once, deleted only once the loader's call has returned.
    report(window, "DoneWithUpgrade");
    QCOMPARE(takeCalls(container), (QList<Call>{{"WSUpgradeDone"}}));
    QVERIFY(window);
    QVERIFY(!window->isVisible());
    QVERIFY(nextTurn());
    QVERIFY(!window);
    QCOMPARE(m_welcome->upgradeWindow(), nullptr);

    // A late report finds no window.
    m_welcome->slotShowMe();
    QCOMPARE(takeCalls(container), QList<Call>());
}

void tst_UpgradePlayer::reportsWithoutWindow_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QList<Call>>("containerCalls");
    QTest::newRow("ShowMe") << QByteArray("slotShowMe") << QList<Call>();
    QTest::newRow("RemoteSWFInitialized") << QByteArray("slotRemoteSWFInitialized") << QList<Call>();
    // With no window, DoneWithUpgrade still tells the Welcome movie.
    QTest::newRow("DoneWithUpgrade") << QByteArray("slotDoneWithUpgrade") << QList<Call>{{"WSUpgradeDone"}};
    QTest::newRow("reset") << QByteArray("slotResetRemotePlayer") << QList<Call>();
    QTest::newRow("hidden by alert") << QByteArray("slotWelcomeScreenSetHiddenByAlert")
                                     << QList<Call>{{"SetHiddenByAlert"}};
}

void tst_UpgradePlayer::reportsWithoutWindow()
{
    QFETCH(QByteArray, slot);
    QFETCH(QList<Call>, containerCalls);
    makeWidget();
    // Invoked by name; invokeMethod returns false if the widget has no such slot.
    QVERIFY(QMetaObject::invokeMethod(m_welcome, slot.constData()));
    QVERIFY(nextTurn());
    QCOMPARE(takeCalls(m_welcome->containerPlayer()), containerCalls);
    QCOMPARE(m_welcome->upgradeWindow(), nullptr);
    // None of these reports makes a window as a side effect.
    QCOMPARE(m_welcome->findChildren<KelvoCheckoutSwfPlayer *>().size(), 0);
}

void tst_UpgradePlayer::newerRequestReplacesWindow()
{
    makeWidget();
    m_welcome->slotLaunchUpgradeAccount(1);
    const QPointer<KelvoCheckoutSwfPlayer> first = m_welcome->upgradeWindow();
    m_welcome->slotLaunchUpgradeToPlusAccount("oid-plus", "erin");
    const QPointer<KelvoCheckoutSwfPlayer> second = m_welcome->upgradeWindow();
    QVERIFY(first && second && first != second);
    // The replaced window is hidden at once and deleted on the next turn, as with DoneWithUpgrade.
    QVERIFY(!first->isVisible());
    QVERIFY(second->isVisible());
    QCOMPARE(second->productOID, QString("oid-plus"));
    // A plus request takes workflow type 2 whatever the earlier plain request asked for.
    QCOMPARE(second->workflowType, 2);
    QVERIFY(nextTurn());
    QVERIFY(!first);

    // A request right after the loader is done keeps its window: only the
    // finished one goes.
    m_welcome->slotDoneWithUpgrade();
    m_welcome->slotLaunchUpgradeAccount(3);
    const QPointer<KelvoCheckoutSwfPlayer> third = m_welcome->upgradeWindow();
    QVERIFY(nextTurn());
    QVERIFY(!second);
    QVERIFY(third);
    QCOMPARE(m_welcome->upgradeWindow(), third.data());
    QVERIFY(third->isVisible());
    QCOMPARE(third->workflowType, 3);
    QCOMPARE(m_welcome->findChildren<KelvoCheckoutSwfPlayer *>(), QList<KelvoCheckoutSwfPlayer *>{third});
}

void tst_UpgradePlayer::escapeClosesWithoutTellingTheMovie()
{
    makeWidget();
    m_welcome->slotLaunchUpgradeAccount(1);
    KelvoCheckoutSwfPlayer *window = m_welcome->upgradeWindow();
    QTRY_COMPARE(window->player->movieSize(), QSize(947, 559));
    report(window, "ShowMe");
    // Keys go to the active window, so the test waits for it before clicking keys.
    QVERIFY(QTest::qWaitForWindowActive(window));
    takeCalls(m_welcome->containerPlayer());

    // An ordinary key leaves the window open; only Escape closes it below.
    QTest::keyClick(window->player, Qt::Key_A);
    QVERIFY(window->isVisible());
    QTest::keyClick(window->player, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    QVERIFY(nextTurn());
    // Closing by Escape sends the Welcome movie nothing, not even WSUpgradeDone.
    QCOMPARE(takeCalls(m_welcome->containerPlayer()), QList<Call>());
}

void tst_UpgradePlayer::windowStaysAsCreatedWithoutServer()
{
    // With the server closed the connection is refused and the load fails.
    m_server->close();
    makeWidget();
    m_welcome->slotLaunchUpgradeAccount(1);
    const QPointer<KelvoCheckoutSwfPlayer> window = m_welcome->upgradeWindow();
    // The failure line names the same address that loaderAddress() builds.
    const QByteArray failure = "kinemplay: cannot play " + KelvoCheckoutSwfPlayer::loaderAddress().toUtf8();
    QTRY_VERIFY2(debugLog().contains(failure), debugLog().constData());
    QVERIFY(nextTurn());
    // A failed load neither replaces nor deletes the window.
    QCOMPARE(m_welcome->upgradeWindow(), window.data());
    QVERIFY(window->isVisible());
    QCOMPARE(window->size(), QSize(930, 530));
    // An invalid size, -1 by -1, means no movie was loaded.
    QCOMPARE(window->player->movieSize(), QSize(-1, -1));
    QCOMPARE(takeCalls(m_welcome->containerPlayer()), QList<Call>());
    // Not a blank window: it says why there is nothing.
    QTRY_VERIFY_WITH_TIMEOUT(window->unreachableMessage(), 3 * KelvoCheckoutSwfPlayer::loaderBoundMs);
    QVERIFY(window->unreachableMessage()->isVisible());
    QVERIFY(window->unreachableMessage()->text().contains("cannot be reached"));
}

// The demo's own loader, served by the local account service: the signed-in
// account is shown, Confirm upgrades it at the service, and the Welcome
// movie hears that the upgrade is done.
void tst_UpgradePlayer::demoLoaderUpgradesTheAccount()
{
    const QString accounts = m_root->filePath("accounts.json");
    QProcess add;
    add.start(ACCOUNT_SERVICE, {"--accounts", accounts, "--add-user", "pat", "secret1", "Pat"});
    // The account must exist in the file before the service reads it.
    QVERIFY(add.waitForFinished(10000) && add.exitCode() == 0);
    QProcess service;
    // Errors are forwarded, so standard output carries the address line read below.
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 lets the service pick a free port, which it prints.
    service.start(ACCOUNT_SERVICE, {"--accounts", accounts, "--port", "0", "--loader", DEMO_LOADER});
    // The guard stops the service on every way out, a failed QVERIFY's early return included.
    const auto stop = qScopeGuard([&service] {
        service.kill();
        service.waitForFinished();
    });
    QVERIFY(service.waitForReadyRead(10000));
    // The address is the last space-separated word of the first line printed.
    const QString address = QString::fromUtf8(service.readLine()).trimmed().section(' ', -1);
    QVERIFY2(address.startsWith("http://127.0.0.1:"), qPrintable(address));

    // Signed in as the Welcome movie would have it cached.
    QNetworkAccessManager network;
    QNetworkRequest signIn(QUrl(address + "/signin"));
    signIn.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply *reply = network.post(signIn, "user_name=pat&password=secret1");
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
    QDomDocument document;
    QVERIFY(document.setContent(reply->readAll()));
    reply->deleteLater();
    AccountCache account;
    account.setUserName("pat");
    // The ticket vector from the sign-in reply's XML is cached as the Welcome movie would cache
    // it.
    account.setTicketVector(document.documentElement().firstChildElement("ticket_vector").text());
    QVERIFY(account.save());

    // A plain http loopback address, accepted as in the loaderAddress rows.
    setContentServer(address);
    makeWidget();
    m_welcome->slotLaunchUpgradeAccount(1);
    const QPointer<KelvoCheckoutSwfPlayer> window = m_welcome->upgradeWindow();
    // Shown once the account has reached it.
    QTRY_COMPARE_WITH_TIMEOUT(window->size(), QSize(947, 559), 10000);
    // A grab that is not null shows the player has something drawn before it is clicked.
    QTRY_VERIFY(!window->player->grab().isNull());
    QTest::mouseClick(window->player, Qt::LeftButton, {}, QPoint(700, 470));
    QList<Call> calls;
    // takeCalls empties the record each time, so the comma operator adds each batch to calls
    // before checking for WSUpgradeDone.
    QTRY_VERIFY_WITH_TIMEOUT((calls += takeCalls(m_welcome->containerPlayer()), calls.contains(Call{"WSUpgradeDone"})),
                             10000);
    // The window may already be deleted, hence either outcome.
    QVERIFY(!window || !window->isVisible());

    QFile stored(accounts);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    const QByteArray text = stored.readAll();
    // The accounts file is checked as text, so the exact spacing of the JSON matters.
    QVERIFY2(text.contains("\"premium\": true") && text.contains("\"membership_duration\": \"1 year\""),
             text.constData());
}

QTEST_MAIN(tst_UpgradePlayer)
#include "tst_upgradeplayer.moc"
