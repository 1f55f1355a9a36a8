// The Welcome widget with movies that record what the host tells them:
// the start-up batch, dragging, showing the window, requests, the launch
// status and the membership account events.
#include "compiledmoviecache.h"
#include "fakesuiteapplications.h"
#include "platform/debugoutput.h"
#include "recordedcalls.h"
#include "testroot.h"

#include "settings/inifile.h"
#include "settings/launcherfolders.h"
#include "settings/productinfo.h"
#include "settings/ptsettings.h"
#include "settings/startupapp.h"
#include "ui/dialogautodismiss.h"
#include "welcome/accountcache.h"
#include "welcome/dynamiccontent.h"
#include "welcome/quennellog.h"
#include "welcome/welcomekinemocontainer.h"
#include "welcome/welcomewidget.h"

#include <QDir>
#include <QDomDocument>
#include <QHBoxLayout>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Maps each recorded call to its first element, the called function's name, so a whole batch can
// be compared for order without its arguments.
QStringList names(const QList<Call> &calls)
{
    QStringList list;
    for (const Call &call : calls)
        list.append(call.value(0).toString());
    return list;
}

// Returns the first call whose name matches, or an empty Call when none does; value(1) on that
// empty result is an invalid QVariant, and comparing the result with Call() tests for absence.
Call find(const QList<Call> &calls, const QString &name)
{
    for (const Call &call : calls) {
        if (call.value(0) == name)
            return call;
    }
    return {};
}

// A result document of the movie's account events.
QString resultDocument(const QList<QPair<QString, QString>> &values)
{
    // Builds <result> with one child element per pair, in the given order; duplicate tags are kept
    // as separate elements. toString(-1) adds no indentation or line breaks, so the text is a
    // single line.
    QDomDocument document;
    QDomElement result = document.createElement("result");
    document.appendChild(result);
    for (const auto &[tag, text] : values)
        result.appendChild(document.createElement(tag)).appendChild(document.createTextNode(text));
    return document.toString(-1);
}

// Settings key under the current user where the account fields end up; storedAccountValue reads it
// directly to see the raw stored form.
const QString AccountKey = "software\\velmor\\Orvane";

// Reads the raw stored value rather than going through AccountCache, so tests can check the stored
// form itself, such as RememberMe as 1 or 0 and an empty SessionId.
QVariant storedAccountValue(const QString &name)
{
    return PtSettingsCU(AccountKey).value(name);
}

// Someone signed in before: every field the account events may change set.
void storePreviousAccount()
{
    // Each field gets a recognisable old value, so a later check can tell which fields an event
    // rewrote and which it left alone. A failing QVERIFY here returns only from this helper; the
    // calling test is still marked failed but keeps running.
    AccountCache account;
    account.setUserName("old");
    account.setFirstName("Old");
    account.setUserId("1");
    account.setTicketVector("old-ticket");
    account.setSessionId("old-session");
    account.setDownloadPreference(false);
    account.setPremium(true);
    account.setRememberMe(true);
    account.setAccountServerHost("old.accounts.test");
    account.setCommerceServerHost("old.shop.test");
    account.setMembershipType("premium");
    account.setMembershipDuration("P1Y");
    QVERIFY(account.save());
}

QString notifyScript(const QString &event)
{
    // Builds the script a client is expected to receive for a plain event name. The name is placed
    // between quotes unchanged, so this only matches names that contain no quote or backslash.
    return "DMSUserEventNotify('" + event + "');";
}

} // namespace

// Each test builds its own window and widget through makeWidget. init gives each test a fresh
// TestRoot and a fresh applications object, so running flags and recorded scripts never carry over
// between tests.
class tst_WelcomeWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Copies the recording movie under both expected names, so the container and the pod player
    // each load a movie that records every host call for takeCalls.
    void initTestCase();
    void init();
    void cleanup();

    void startupBatchWaitsForBothMovies_data();
    void startupBatchWaitsForBothMovies();
    void launchCountStartsAgainFromNegative();
    void dragBand_data();
    void dragBand();
    void movieHeight_data();
    void movieHeight();
    void quickLaunch_data();
    void quickLaunch();
    void runningApplicationIsRaisedAndWindowCloses();
    void actions_data();
    void actions();
    void statusTexts_data();
    void statusTexts();
    void windowDecisionAfterLaunch_data();
    void windowDecisionAfterLaunch();
    void failedStartShowsErrorAndEndsLaunching();
    void pollEndsLaunchingWhenIdle();
    void usageLog();
    void cursors_data();
    void cursors();
    void podPlayer();
    void preferencesAreStored();
    void dynamicContentListsXmlEntries();
    void missingMovieAlertsAndCloses();
    void updateRequiredAlertFollowsTheWindow();
    void signinStoresTheAccount();
    void signinVariants_data();
    void signinVariants();
    void membershipTypeDecidesPremium();
    void signupChangesNothing();
    void forgetMeKeepsTheUserButSignsOut();
    void serverChangeWithEmptyHostsFallsBackToDefaults();
    void myAccount_data();
    void myAccount();
    void notificationsReachRunningClientsInOrder_data();
    void notificationsReachRunningClientsInOrder();
    void notificationMessageStaysInsideItsLiteral_data();
    void notificationMessageStaysInsideItsLiteral();
    void clientSignInTellsTheMovie_data();
    void clientSignInTellsTheMovie();
    void startupBatchCarriesTheCachedAccount();

private:
    void makeWidget(const MembershipStatus &membership = MembershipStatus());
    // The defaults match the drag-band data: a 40-pixel band and a close box spanning x 760 to 790
    // and y 8 to 32.
    void initialise(int draggerHeight = 40, QRect closeBox = QRect(QPoint(760, 8), QPoint(790, 32)));
    QByteArray debugLog() const;
    void clearDebugLog();

    CompiledMovieCache m_compiledMovies;
    // Held by pointer so init can build a new root for each test and cleanup can drop it.
    std::unique_ptr<TestRoot> m_root;
    // Lives for the whole run and holds the "Required" folder with both movies.
    QTemporaryDir m_application;
    // Owns the top-level window; the widget is its child, so resetting this pointer also deletes
    // the widget.
    std::unique_ptr<QWidget> m_window;
    // Not owning; it dangles once m_window is reset, which is why cleanup sets it back to null.
    WelcomeWidget *m_welcome = nullptr;
    // Records what the widget sends, notifies, raises and flushes; tests set its running, idle and
    // failure fields before building the widget.
    FakeSuiteApplications m_applications;
};

// Dialogs and log output go to the debug log, which the tests read back as "dialog: title: text"
// lines.
void tst_WelcomeWidget::initTestCase()
{
    // The debug log is read back here.
    Platform::installDebugOutput();
    // The widget finds its movies in the application folder's "Required".
    QVERIFY(QDir(m_application.path()).mkpath("Required"));
    // Both names receive the same file, so the container and the pod player record their calls the
    // same way.
    for (const char *movie : {"WelcomeScreenContainer.swf", "PodPlayer.swf"})
        QVERIFY(QFile::copy(RECORDING_MOVIE, m_application.filePath(QString("Required/") + movie)));
    // The widget looks for its "Required" movies under this folder.
    LauncherFolders::setApplicationFolder(m_application.path());
    // With auto-dismiss installed, alert dialogs do not block the test; their text still reaches
    // the debug log.
    qputenv("DRAVIA_AUTO_DISMISS_DIALOGS", "1");
    InstallDialogAutoDismiss();
    // The English expectations, such as "en_us" in the locale call and the English launch texts,
    // depend on this language.
    qputenv("LANGUAGE", "en_US");
}

void tst_WelcomeWidget::init()
{
    // A new root per test means each debug log starts out missing, and the widget writes its
    // settings and files under this root.
    m_root = std::make_unique<TestRoot>();
    qputenv("DRAVIA_DEBUG_LOG", m_root->filePath("debug.log").toUtf8());
    // Assigning a fresh object clears the running flags and every recorded send, notification,
    // raise and flush left by the previous test.
    m_applications = FakeSuiteApplications();
}

void tst_WelcomeWidget::cleanup()
{
    // The window goes first, and the widget with it, before the root it wrote into is removed.
    m_window.reset();
    m_welcome = nullptr;
    // Only the actions test sets the opener; unsetting it keeps later tests from running that
    // script.
    qunsetenv("DRAVIA_OPENER");
    m_root.reset();
}

void tst_WelcomeWidget::makeWidget(const MembershipStatus &membership)
{
    // Frameless like the real window; moving it away from the origin makes window and global
    // coordinates differ, and the drag and pod tests convert between the two.
    m_window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    m_window->move(100, 50);
    // Parented to the window, which therefore owns it; the layout with zero margins makes the
    // widget fill the whole window.
    m_welcome = new WelcomeWidget(m_window.get(), &m_applications, membership);
    auto *layout = new QHBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_welcome);
}

// Both movies report in, the window shows, and what the host said so far is
// forgotten.
void tst_WelcomeWidget::initialise(int draggerHeight, QRect closeBox)
{
    // QRect's right() and bottom() are inclusive, so the default box QPoint(760, 8) to QPoint(790,
    // 32) passes 760, 8, 790, 32, the same numbers the other tests pass directly.
    m_welcome->slotKinemoInit(true, draggerHeight, closeBox.left(), closeBox.top(), closeBox.right(),
                              closeBox.bottom());
    // Once both movies have reported, the widget sends its start-up batch to the container.
    m_welcome->slotPodPlayer_Created();
    m_welcome->slotShowWindow(true);
    // Waiting for exposure ensures the window really is on screen before a test maps points or
    // checks visibility.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Throws away the start-up batch and anything else already called, so each test sees only the
    // calls its own step caused.
    takeCalls(m_welcome->containerPlayer());
}

// Returns an empty array when no log file exists yet, for example right after clearDebugLog or
// when nothing has been logged.
QByteArray tst_WelcomeWidget::debugLog() const
{
    QFile log(m_root->filePath("debug.log"));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

void tst_WelcomeWidget::clearDebugLog()
{
    // After removal, debugLog stays empty until the widget writes again, so a test can compare the
    // whole log with one expected line.
    QFile::remove(m_root->filePath("debug.log"));
}

// The two rows cover both orders in which the movies can report, and both membership states.
void tst_WelcomeWidget::startupBatchWaitsForBothMovies_data()
{
    QTest::addColumn<bool>("membershipOn");
    QTest::addColumn<bool>("podPlayerFirst");
    QTest::newRow("membership on, container first") << true << false;
    QTest::newRow("membership off, pod player first") << false << true;
}

void tst_WelcomeWidget::startupBatchWaitsForBothMovies()
{
    QFETCH(bool, membershipOn);
    QFETCH(bool, podPlayerFirst);
    {
        PtSettingsCU settings(ProductInfo::WelcomeScreenSettingsPath());
        // The scope ends the settings object before the widget is built and reads the value.
        settings.setValue("QuickLaunchApp", 2);
    }
    // With the Editor as start-up app, the batch carries startup app 1 and the launch event
    // carries "EDIT".
    QVERIFY(WriteStartupApp(StartupEditor));
    MembershipStatus membership;
    membership.membershipOn = membershipOn;
    makeWidget(membership);
    QtKinemoPlayer *movie = m_welcome->containerPlayer();

    if (podPlayerFirst)
        m_welcome->slotPodPlayer_Created();
    else
        m_welcome->slotKinemoInit(true, 40, 760, 8, 790, 32);
    // With only one movie reported, nothing at all has been called: the batch waits for the second
    // report.
    QCOMPARE(takeCalls(movie), QList<Call>());
    if (podPlayerFirst)
        m_welcome->slotKinemoInit(true, 40, 760, 8, 790, 32);
    else
        m_welcome->slotPodPlayer_Created();

    // The batch comes in this fixed order. The account-info call is the only one that depends on
    // membership, so it is removed from the expected list when membership is off.
    const QList<Call> calls = takeCalls(movie);
    QStringList expected{"WelcomeScreenHost_setSplashScreenParams",
                         "WelcomeScreenHost_setTibboServerURL",
                         "WelcomeScreenHost_setKelvoServerURL",
                         "WS_setLastAccountCreateAttemptDate",
                         "setClientId",
                         "WelcomScreenHost_setAccountInfo",
                         "WelcomScreenHost_setLocaleString",
                         "WelcomScreenHost_setStartupAppStrings",
                         "WelcomScreenHost_setStartupApp",
                         "WelcomScreenHost_setLaunchButtonStrings",
                         "WelcomScreenHost_setMiniWelcomeScreenStrings",
                         "WSHostSetLaunchNumber",
                         "logWSLaunchEvent",
                         "WelcomScreenHost_setDynamicContentFileList"};
    if (!membershipOn)
        expected.removeAll("WelcomScreenHost_setAccountInfo");
    QCOMPARE(names(calls), expected);

    const Call splash = find(calls, "WelcomeScreenHost_setSplashScreenParams");
    // Nine elements: the name followed by eight arguments. mid(2, 2) takes the second and third
    // arguments, and the argument at index 6 is true only when membership is off.
    QCOMPARE(splash.size(), 9);
    QCOMPARE(splash.mid(2, 2), (QVariantList{"Version 9.0", "WELCOME TO"}));
    QCOMPARE(splash.value(6), QVariant(!membershipOn));
    QCOMPARE(splash.value(8), QVariant("Launching Velmor Ombrex Dravia..."));
    QCOMPARE(find(calls, "setClientId").value(1), QVariant("5e0b7a19-3c6d-4f28-9a41-d27c80b3e6f5"));
    // mid(1) drops the name, so these lists are the complete argument lists.
    QCOMPARE(find(calls, "WelcomScreenHost_setLocaleString").mid(1), (QVariantList{"en_us", "win"}));
    QCOMPARE(find(calls, "WelcomScreenHost_setStartupApp").value(1).toInt(), 1);
    QCOMPARE(find(calls, "WelcomScreenHost_setLaunchButtonStrings").mid(1),
             (QVariantList{"ORGANIZE", "EDIT", "Create", "Share"}));
    // The two flags are false here, followed by the locale, the start-up app label and an empty
    // last argument.
    QCOMPARE(find(calls, "logWSLaunchEvent").mid(1), (QVariantList{false, false, "en_us", "EDIT", ""}));
    const QString document = find(calls, "WelcomScreenHost_setDynamicContentFileList").value(1).toString();
    // The content document names the pod folder, and membership decides which of the two folders
    // is given as its root.
    QVERIFY2(document.startsWith("<dynamic_content_info><application_name>zav</application_name><root_directory>"),
             qPrintable(document));
    QVERIFY(document.contains(membershipOn ? "/Welcome Screen Pods/</root_directory>"
                                           : "/Welcome Screen Non-DMS Pods/</root_directory>"));

    // A later report sends the batch again, with the next launch number.
    m_welcome->slotPodPlayer_Created();
    // A repeated pod-player report sends the whole batch again with the same names, and the launch
    // number goes up by one each time the batch is sent.
    const QList<Call> again = takeCalls(movie);
    QCOMPARE(names(again), expected);
    QCOMPARE(find(again, "WSHostSetLaunchNumber").value(1).toInt(),
             find(calls, "WSHostSetLaunchNumber").value(1).toInt() + 1);
}

// A stored count of "-5" does not continue as -4: the first launch number sent is 1, and 1 is
// stored back.
void tst_WelcomeWidget::launchCountStartsAgainFromNegative()
{
    QVERIFY(WriteLaunchCount("-5"));
    makeWidget();
    m_welcome->slotKinemoInit(true, 40, 760, 8, 790, 32);
    m_welcome->slotPodPlayer_Created();
    QCOMPARE(find(takeCalls(m_welcome->containerPlayer()), "WSHostSetLaunchNumber").value(1).toInt(), 1);
    QCOMPARE(ReadLaunchCount(), QString("1"));
}

void tst_WelcomeWidget::dragBand_data()
{
    // The press point is converted to global coordinates before reaching the widget, as the movie
    // reports it.
    QTest::addColumn<QPoint>("press"); // in window coordinates
    QTest::addColumn<bool>("drags");
    // The band is 40 pixels high: rows 0 to 39.
    QTest::newRow("last row of the band") << QPoint(300, 39) << true;
    // Row 40 lies just outside the band: a band of height 40 covers rows 0 to 39.
    QTest::newRow("first row below the band") << QPoint(300, 40) << false;
    QTest::newRow("top row") << QPoint(10, 0) << true;
    QTest::newRow("inside the close box") << QPoint(770, 20) << false;
    // The corner 790, 32 is itself inside the close box, because the box's right and bottom edges
    // count as part of it.
    QTest::newRow("close box corner") << QPoint(790, 32) << false;
    // At x 759 the point is one pixel left of the box but still inside the band, so it starts a
    // drag.
    QTest::newRow("just left of the close box") << QPoint(759, 20) << true;
}

void tst_WelcomeWidget::dragBand()
{
    QFETCH(QPoint, press);
    QFETCH(bool, drags);
    makeWidget();
    initialise(40, QRect(QPoint(760, 8), QPoint(790, 32)));
    const QPoint start = m_window->pos();
    const QPoint global = m_window->mapToGlobal(press);

    // Pressing decides whether a drag starts; isDragging reports that at once, before any move.
    m_welcome->slotKinemoMouseDownEvent(global.x(), global.y());
    QCOMPARE(m_welcome->isDragging(), drags);
    // A drag moves the window by exactly the pointer's offset: a move of 30 right and 12 up takes
    // the window from start to start + (30, -12).
    m_welcome->slotKinemoMouseMoveEvent(global.x() + 30, global.y() - 12);
    QCOMPARE(m_window->pos(), drags ? start + QPoint(30, -12) : start);
    m_welcome->slotKinemoMouseUpEvent();
    // After mouse up, further moves are ignored, so the window stays where the first move left it.
    m_welcome->slotKinemoMouseMoveEvent(global.x() + 90, global.y() + 90);
    QCOMPARE(m_window->pos(), drags ? start + QPoint(30, -12) : start);
}

// A reported height of 375 is shown as 481, while 376 and 480 are shown as reported; the width
// stays 640.
void tst_WelcomeWidget::movieHeight_data()
{
    QTest::addColumn<int>("movieHeight");
    QTest::addColumn<int>("shownHeight");
    QTest::newRow("375 shows the full screen") << 375 << 481;
    QTest::newRow("376 stays") << 376 << 376;
    QTest::newRow("480 stays") << 480 << 480;
}

void tst_WelcomeWidget::movieHeight()
{
    QFETCH(int, movieHeight);
    QFETCH(int, shownHeight);
    makeWidget();
    QtKinemoPlayer *movie = m_welcome->containerPlayer();
    const QList<QVariant> size{640, movieHeight};
    // The recording movie handles this call and resizes itself; QTRY waits until the player
    // reports the new size.
    movie->callFunction("resizeMovie", &size);
    QTRY_COMPARE(movie->movieSize(), QSize(640, movieHeight));
    // The widget does not show the window on its own; only slotShowWindow does.
    QVERIFY(!m_window->isVisible());
    m_welcome->slotShowWindow(true);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_welcome->size(), QSize(640, shownHeight));
    QCOMPARE(movie->size(), QSize(640, shownHeight));
}

void tst_WelcomeWidget::quickLaunch_data()
{
    QTest::addColumn<int>("quickLaunchApp");
    QTest::addColumn<bool>("alreadyRunning");
    // An empty script also means that nothing is raised and the movie receives no calls.
    QTest::addColumn<QString>("script"); // sent after the window shows; empty: none
    QTest::newRow("organizer") << 1 << false << "open('organizeTab', 'requestFromWS');";
    QTest::newRow("editor") << 2 << false << "new_file('full');";
    QTest::newRow("editor already running") << 2 << true << "";
    QTest::newRow("organizer already running") << 1 << true << "";
    QTest::newRow("just the welcome screen") << 0 << false << "";
}

void tst_WelcomeWidget::quickLaunch()
{
    QFETCH(int, quickLaunchApp);
    QFETCH(bool, alreadyRunning);
    QFETCH(QString, script);
    {
        PtSettingsCU settings(ProductInfo::WelcomeScreenSettingsPath());
        settings.setValue("QuickLaunchApp", quickLaunchApp);
    }
    // For the welcome-screen-only row the application is irrelevant; the Editor is left not
    // running.
    const auto application = quickLaunchApp == 1 ? SuiteApplication::Organizer : SuiteApplication::Editor;
    m_applications.running[application] = alreadyRunning;
    makeWidget();
    m_welcome->slotShowWindow(true);
    QVERIFY(m_window->isVisible());
    // Gives any queued step a chance to run before the calls are collected.
    QCoreApplication::processEvents();

    const QList<Call> calls = takeCalls(m_welcome->containerPlayer());
    // An application that is already running is neither raised nor sent a script by the quick
    // launch, and "0" launches nothing.
    if (script.isEmpty()) {
        QCOMPARE(calls, QList<Call>());
        QVERIFY(m_applications.sent.isEmpty());
        QVERIFY(m_applications.raised.isEmpty());
        return;
    }
    const QString launching = quickLaunchApp == 1 ? "WSHostSetOrganizerLaunching" : "WSHostSetEditorLaunching";
    // The movie first learns which app is quick-launched, then that it is launching; the script
    // goes to the matching application and the window stays open.
    QCOMPARE(calls, (QList<Call>{{"WSHostSetQuickLaunchApp", quickLaunchApp}, {launching, true}}));
    QCOMPARE(m_applications.sent, (QList<QPair<SuiteApplication, QString>>{{application, script}}));
    QVERIFY(m_window->isVisible());
}

// Requesting a running Editor raises it and hides the window instead of sending a script.
void tst_WelcomeWidget::runningApplicationIsRaisedAndWindowCloses()
{
    m_applications.running[SuiteApplication::Editor] = true;
    makeWidget();
    initialise();
    m_welcome->slotKinemoRequestEditor();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_applications.raised, QList<SuiteApplication>{SuiteApplication::Editor});
    QVERIFY(m_applications.sent.isEmpty());
}

void tst_WelcomeWidget::actions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("script"); // or the page opened
    QTest::addColumn<bool>("flushed");
    // The second row shows that action names are matched by case: "idtutorial" counts as no action
    // and gets code 0, like the empty name.
    QTest::newRow("idTutorial") << "idTutorial" << 1 << "https://www.velmor.example/go/zav_tutorials" << false;
    QTest::newRow("idtutorial") << "idtutorial" << 0 << "" << false;
    QTest::newRow("idVelmor") << "idVelmor" << 9 << "https://www.velmor.example" << false;
    QTest::newRow("idBrowseCatalog") << "idBrowseCatalog" << 3 << "open('organizeTab', 'requestFromWS');" << false;
    QTest::newRow("idQuickFixMode") << "idQuickFixMode" << 4 << "new_file('quick');" << false;
    QTest::newRow("idAdvancedEditingMode") << "idAdvancedEditingMode" << 5 << "new_file('full');" << false;
    // Only the Create and Share actions flush the outgoing messages after sending.
    QTest::newRow("idNewCreation") << "idNewCreation" << 6 << "open('createTab', 'requestFromWS');" << true;
    QTest::newRow("idNewBlankFile") << "idNewBlankFile" << 7 << "new_file('quick','generic');" << false;
    QTest::newRow("idShare") << "idShare" << 10 << "open('shareTab', 'requestFromWS');" << true;
    QTest::newRow("empty") << "" << 0 << "" << false;
}

void tst_WelcomeWidget::actions()
{
    QFETCH(QString, action);
    QFETCH(int, code);
    QFETCH(QString, script);
    QFETCH(bool, flushed);
    // The opener records what it was asked to open.
    const QString opened = m_root->filePath("opened");
    const QString opener = m_root->filePath("opener");
    QFile program(opener);
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\necho \"$1\" >> \"" + opened.toUtf8() + "\"\n");
    program.close();
    // Execute permission is needed so the widget can run the script; only the owner gets any
    // rights.
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("DRAVIA_OPENER", opener.toUtf8());
    makeWidget();
    initialise();

    m_welcome->slotInvokeAction(action);
    // Each action records its numeric target, 0 for an unknown or empty name.
    QCOMPARE(m_welcome->lastLaunchTarget(), code);
    // Codes 1 and 9 open a web page through the opener; every other code talks to an application.
    const bool webPage = code == 1 || code == 9;
    if (webPage) {
        QFile log(opened);
        // The opener runs as its own process, so the file can appear only after some delay.
        QTRY_VERIFY(log.exists() && log.size() > 0);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(log.readAll()).trimmed(), script);
    } else {
        // An action whose row has no script, code 0, sends nothing.
        QCOMPARE(m_applications.sent.size(), script.isEmpty() ? 0 : 1);
        if (!script.isEmpty()) {
            // Codes 3, 6 and 10 go to the Organizer; the other application actions go to the
            // Editor.
            const bool organizer = code == 3 || code == 6 || code == 10;
            QCOMPARE(m_applications.sent.first().first,
                     organizer ? SuiteApplication::Organizer : SuiteApplication::Editor);
            QCOMPARE(m_applications.sent.first().second, script);
        }
        // Application actions never run the opener.
        QVERIFY(!QFile::exists(opened));
    }
    QCOMPARE(m_applications.flushes, flushed ? 1 : 0);
    // Actions start no launching state and leave the window open.
    QCOMPARE(takeCalls(m_welcome->containerPlayer()), QList<Call>());
    QVERIFY(m_window->isVisible());
}

void tst_WelcomeWidget::statusTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Call>>("calls");
    // A status is one prefix and one word joined by a single colon; the prefix decides which movie
    // call gets the word.
    QTest::newRow("organizer status") << "organizer:Loading"
                                      << QList<Call>{{"WelcomeScreen_OrganizerSplashStatus", "Loading"}};
    QTest::newRow("editor status") << "editor:Starting"
                                   << QList<Call>{{"WelcomeScreen_EditorSplashStatus", "Starting"}};
    // An empty word after the colon is still passed on, as an empty string.
    QTest::newRow("empty status word") << "editor:" << QList<Call>{{"WelcomeScreen_EditorSplashStatus", ""}};
    QTest::newRow("no colon") << "organizer" << QList<Call>();
    // A second colon, a missing colon or a capitalised prefix makes the text be ignored, so the
    // movie receives nothing.
    QTest::newRow("two colons") << "organizer:a:b" << QList<Call>();
    QTest::newRow("case matters") << "Editor:Loading" << QList<Call>();
    // "launched_organizer" ends the Organizer's launching state, whatever follows the colon.
    QTest::newRow("organizer launched") << "launched_organizer:ok"
                                        << QList<Call>{{"WSHostSetOrganizerLaunching", false}};
}

void tst_WelcomeWidget::statusTexts()
{
    QFETCH(QString, text);
    QFETCH(QList<Call>, calls);
    makeWidget();
    initialise();
    m_welcome->notification(text);
    QCOMPARE(takeCalls(m_welcome->containerPlayer()), calls);
    // Status texts never close the window.
    QVERIFY(m_window->isVisible());
}

void tst_WelcomeWidget::windowDecisionAfterLaunch_data()
{
    QTest::addColumn<bool>("clickWhileLaunching");
    QTest::addColumn<bool>("quickLaunch");
    QTest::addColumn<bool>("closes");
    // Only a plain request with no click in between closes the window once the Editor reports it
    // has launched.
    QTest::newRow("plain request") << false << false << true;
    QTest::newRow("user clicked meanwhile") << true << false << false;
    QTest::newRow("quick launch") << false << true << false;
}

void tst_WelcomeWidget::windowDecisionAfterLaunch()
{
    QFETCH(bool, clickWhileLaunching);
    QFETCH(bool, quickLaunch);
    QFETCH(bool, closes);
    if (quickLaunch) {
        PtSettingsCU settings(ProductInfo::WelcomeScreenSettingsPath());
        settings.setValue("QuickLaunchApp", 2);
    }
    makeWidget();
    initialise();
    // With quick launch set, initialise already sent the Editor script when it showed the window,
    // so in every row exactly one script has been sent.
    if (!quickLaunch)
        m_welcome->slotKinemoRequestEditor();
    QCOMPARE(m_applications.sent.size(), 1);
    if (clickWhileLaunching) {
        // A point at 400, 300 lies below the 40-pixel band, so the press counts as a click and not
        // a drag.
        const QPoint below = m_window->mapToGlobal(QPoint(400, 300));
        m_welcome->slotKinemoMouseDownEvent(below.x(), below.y());
        m_welcome->slotKinemoMouseUpEvent();
    }
    // Drops the launching-true calls so only the effect of the launched notification remains.
    takeCalls(m_welcome->containerPlayer());

    m_welcome->notification("launched_editor:anything");
    // The launched notification only ends the launching state; whether the window closes depends
    // on what happened before.
    QCOMPARE(takeCalls(m_welcome->containerPlayer()), (QList<Call>{{"WSHostSetEditorLaunching", false}}));
    QCOMPARE(m_window->isVisible(), !closes);

    // What was cleared shows in the next launch: a plain request now closes.
    if (!closes) {
        // The launched notification has cleared the click and the quick-launch state, so this
        // plain request closes the window.
        m_welcome->slotKinemoRequestEditor();
        m_welcome->notification("launched_editor:ready");
        QVERIFY(!m_window->isVisible());
    }
}

void tst_WelcomeWidget::failedStartShowsErrorAndEndsLaunching()
{
    // Every send now fails, as when the Editor cannot be started.
    m_applications.failSends = true;
    makeWidget();
    initialise();
    // Cleared so the whole log can be compared with the single error line.
    clearDebugLog();
    m_welcome->slotKinemoRequestEditor();
    QCOMPARE(debugLog(),
             QByteArray("dialog: Error Launching Application: There was a problem launching the Editor. "
                        "Please re-install Ombrex Dravia to fix this problem.\n"));
    // Launching is switched on before the send and off again when it fails, and the window stays
    // open for another try.
    QCOMPARE(takeCalls(m_welcome->containerPlayer()),
             (QList<Call>{{"WSHostSetEditorLaunching", true}, {"WSHostSetEditorLaunching", false}}));
    QVERIFY(m_window->isVisible());
}

void tst_WelcomeWidget::pollEndsLaunchingWhenIdle()
{
    makeWidget();
    initialise();
    // Starts the Organizer launch; the launching-true call is dropped just below.
    m_welcome->slotKinemoRequestOrganizer();
    takeCalls(m_welcome->containerPlayer());
    m_applications.running[SuiteApplication::Organizer] = true;
    // Running alone is not enough: until the application answers that it is idle, launching goes
    // on.
    m_welcome->slotPollOrganizer(); // running but busy
    QCOMPARE(takeCalls(m_welcome->containerPlayer()), QList<Call>());
    m_applications.idle[SuiteApplication::Organizer] = true;
    QList<Call> calls;
    // takeCalls empties the record on each call, so calls gathered across QTRY's retries are added
    // up until the idle answer has arrived and ended launching.
    QTRY_VERIFY((calls += takeCalls(m_welcome->containerPlayer()), !calls.isEmpty()));
    QCOMPARE(calls, (QList<Call>{{"WSHostSetOrganizerLaunching", false}}));
    QVERIFY(m_window->isVisible());
}

void tst_WelcomeWidget::usageLog()
{
    makeWidget();
    // Without the setting, dumping writes no file at all.
    m_welcome->slotDumpQuennelLog("before it is enabled");
    QVERIFY(!QFile::exists(QuennelLog::filePath()));
    // The widget is rebuilt because the setting takes effect only when a widget is created.
    m_window.reset();

    {
        PtSettingsCU settings(ProductInfo::WelcomeScreenSettingsPath());
        settings.setValue("EnableQuennelLogDump", 1);
    }
    makeWidget();
    m_welcome->slotDumpQuennelLog("clicked EDIT");
    m_welcome->slotDumpQuennelLog("second");
    QFile log(QuennelLog::filePath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Each entry is one line ending in a line feed, so two entries split into three parts, the
    // last one empty.
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n');
    QCOMPARE(lines.size(), 3);
    // A line is a bracketed timestamp with milliseconds followed directly by the message, with no
    // space in between.
    QVERIFY2(
        QRegularExpression(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\]clicked EDIT$)").match(lines[0]).hasMatch(),
        qPrintable(lines[0]));
    QVERIFY(lines[1].endsWith("]second"));
    QCOMPARE(lines[2], QString());
}

void tst_WelcomeWidget::cursors_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shape");
    // Codes 0, 2, 3 and 4 map to cursor shapes, and codes 1 and 5 leave the cursor unchanged.
    QTest::newRow("arrow") << 0 << int(Qt::ArrowCursor);
    QTest::newRow("1 keeps") << 1 << int(Qt::CrossCursor);
    QTest::newRow("hand") << 2 << int(Qt::PointingHandCursor);
    QTest::newRow("hand too") << 3 << int(Qt::PointingHandCursor);
    QTest::newRow("text") << 4 << int(Qt::IBeamCursor);
    QTest::newRow("5 keeps") << 5 << int(Qt::CrossCursor);
}

void tst_WelcomeWidget::cursors()
{
    QFETCH(int, code);
    QFETCH(int, shape);
    makeWidget();
    // A cross cursor is set first so that codes which change nothing can be seen to leave it.
    m_welcome->containerPlayer()->setCursor(Qt::CrossCursor);
    m_welcome->podPlayerWidget()->setCursor(Qt::CrossCursor);
    m_welcome->slotKinemoCursorChange(KPCursor(code));
    QCOMPARE(int(m_welcome->containerPlayer()->cursor().shape()), shape);
    // Both players receive the same cursor.
    QCOMPARE(int(m_welcome->podPlayerWidget()->cursor().shape()), shape);
}

void tst_WelcomeWidget::podPlayer()
{
    makeWidget();
    initialise();
    QtKinemoPlayer *pod = m_welcome->podPlayerWidget();
    QVERIFY(pod);
    // The pod player exists once the widget is built but starts hidden.
    QVERIFY(!pod->isVisible());
    // A show request without geometry is held back, and the geometry call then shows the pod.
    m_welcome->slotWelcomeScreenHost_showPod(true); // geometry not known yet
    QVERIFY(!pod->isVisible());

    m_welcome->slotWelcomeScreen_SetPodGeometry(420, 250, 340, 180);
    QCOMPARE(pod->geometry(), QRect(420, 250, 340, 180));
    QVERIFY(pod->isVisible());
    m_welcome->slotWelcomeScreenHost_showPod(false);
    QVERIFY(!pod->isVisible());
    // slotshowPod shows the pod again after it was hidden; resizing changes only its size.
    m_welcome->slotshowPod();
    QVERIFY(pod->isVisible());
    m_welcome->slotPodPlayer_resize(300, 150);
    QCOMPARE(pod->size(), QSize(300, 150));

    m_welcome->slotDynamicPodContainer_initModel("<pod>a</pod>");
    // The model text is passed to the pod player unchanged.
    QCOMPARE(takeCalls(pod), (QList<Call>{{"dynamicPodContainer_initModel", "<pod>a</pod>"}}));
    // Pod events are passed on to the container, and naming the current pod logs a "view" for it.
    m_welcome->slotPodEventDispatched("invokeAction", "idNewCreation");
    m_welcome->slotSetCurrentDynamicPodFileName("book.metadata.xml");
    const QPoint inPod = m_window->mapToGlobal(QPoint(430, 260));
    m_welcome->slotKinemoMouseDownEvent(inPod.x(), inPod.y());
    const QPoint outside = m_window->mapToGlobal(QPoint(100, 260));
    // Only the press inside the pod's geometry is logged as a "click"; the press outside logs
    // nothing.
    m_welcome->slotKinemoMouseDownEvent(outside.x(), outside.y());
    QCOMPARE(takeCalls(m_welcome->containerPlayer()),
             (QList<Call>{{"WelcomeScreen_PodEventDispatched", "invokeAction", "idNewCreation"},
                          {"logMessagePodEvent", "book.metadata.xml", "view"},
                          {"logMessagePodEvent", "book.metadata.xml", "click"}}));
}

void tst_WelcomeWidget::preferencesAreStored()
{
    makeWidget();
    // Value 0 stores the Organizer as start-up app.
    m_welcome->slotKinemoUpdateStartupApp(0);
    // Starting at 7 shows that the read really wrote a value.
    uint32_t startupApp = 7;
    QVERIFY(ReadStartupApp(&startupApp));
    QCOMPARE(startupApp, uint32_t(StartupOrganizer));
    m_welcome->slotSetQuickLaunchApp(2);
    PtSettingsCU settings(ProductInfo::WelcomeScreenSettingsPath());
    QCOMPARE(settings.value("QuickLaunchApp").toInt(), 2);
}

void tst_WelcomeWidget::dynamicContentListsXmlEntries()
{
    QTemporaryDir pods;
    // The ampersand and angle brackets in the folder name must be escaped for the document to
    // parse.
    const QString folder = pods.filePath("Fotos & <Filme>/");
    // "c.xml" is a folder, yet it is listed like a file.
    QVERIFY(QDir().mkpath(folder + "c.xml"));
    for (const char *name : {"B.xml", "a.xml", "a.swf", "notes.txt", "d.metadata.xml"}) {
        QFile file(folder + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Only names ending in ".xml" are listed, sorted without regard to case: a, B, c, d; the
    // ".swf" and ".txt" files are left out.
    QCOMPARE(ListPodFiles(folder),
             QString("<file>a.xml</file><file>B.xml</file><file>c.xml</file>"
                     "<file>d.metadata.xml</file>"));
    // The last shown pod name is escaped too, and parses back as "x&y".
    const QString document = DynamicContentDocument(folder, "x&y");
    QDomDocument parsed;
    QVERIFY2(parsed.setContent(document), qPrintable(document));
    QCOMPARE(parsed.documentElement().firstChildElement("root_directory").text(), folder);
    QCOMPARE(parsed.documentElement().firstChildElement("last_shown_pod_file_name").text(), QString("x&y"));
    QCOMPARE(parsed.documentElement().firstChildElement("filelist").childNodes().size(), 4);
    // A missing folder gives an empty list, not an error.
    QCOMPARE(ListPodFiles(pods.filePath("missing")), QString());
}

void tst_WelcomeWidget::missingMovieAlertsAndCloses()
{
    const QString movie = m_application.filePath("Required/WelcomeScreenContainer.swf");
    const QString aside = m_application.filePath("aside.swf");
    // Without the container movie the widget alerts and closes; the file is renamed back at the
    // end for the tests that follow.
    QVERIFY(QFile::rename(movie, aside));
    makeWidget();
    // The window is shown at first and hidden once the missing movie is found.
    QVERIFY(m_window->isVisible());
    QTRY_VERIFY(!m_window->isVisible());
    QVERIFY(debugLog().contains("dialog: Dravia Organizer: Ombrex Dravia cannot start or continue because of missing "
                                "file(s). Please reinstall.\n"));
    // No pod player is created when the container movie is missing.
    QVERIFY(!m_welcome->podPlayerWidget());
    QVERIFY(QFile::rename(aside, movie));
}

void tst_WelcomeWidget::signinStoresTheAccount()
{
    storePreviousAccount();
    // Indices 0 to 3 cover the four applications that are notified.
    for (int application = 0; application < 4; ++application)
        m_applications.running[application] = true;
    makeWidget();
    m_welcome->slotSigninEvent(resultDocument({{"signin", "success"},
                                               {"user_name", " ann "},
                                               {"first_name", "Ann"},
                                               {"user_id", "42"},
                                               {"ticket_vector", "t1\nt2"},
                                               {"download_pref", "true"},
                                               {"session_id", "s-42"},
                                               {"tibbo_server_url", "accounts.test"},
                                               {"kelvo_server_url", "shop.test"},
                                               {"account_type_info", "premium"}}));
    const AccountCache account;
    // The user name is stored trimmed: " ann " becomes "ann".
    QCOMPARE(account.userName(), QString("ann"));
    QCOMPARE(account.firstName(), QString("Ann"));
    QCOMPARE(account.userId(), QString("42"));
    QCOMPARE(account.ticketVector(), QString("t1\nt2"));
    QVERIFY(account.downloadPreference());
    QCOMPARE(account.sessionId(), QString("s-42"));
    QCOMPARE(account.accountServerHost(), QString("accounts.test"));
    QCOMPARE(account.commerceServerHost(), QString("shop.test"));
    QVERIFY(account.premium());
    // A successful sign-in switches remember-me on, which is stored as 1.
    QVERIFY(account.rememberMe());
    // What the sign-in does not report stays.
    QCOMPARE(account.membershipType(), QString("premium"));
    QCOMPARE(account.membershipDuration(), QString("P1Y"));
    QCOMPARE(storedAccountValue("RememberMe"), QVariant(1));

    const QString script = notifyScript("SignedInEvent");
    // The notification reaches every running application in this fixed order and goes through
    // notify, not send.
    QCOMPARE(m_applications.notified,
             (QList<QPair<SuiteApplication, QString>>{{SuiteApplication::Organizer, script},
                                                      {SuiteApplication::Editor, script},
                                                      {SuiteApplication::Kinetra, script},
                                                      {SuiteApplication::SyncAgent, script}}));
    QVERIFY(m_applications.sent.isEmpty());
}

void tst_WelcomeWidget::signinVariants_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("ticketVector");
    QTest::addColumn<bool>("premium");
    const auto success = [](const QString &ticket, const QString &typeInfo) {
        return resultDocument(
            {{"signin", "success"}, {"user_name", "U"}, {"ticket_vector", ticket}, {"account_type_info", typeInfo}});
    };
    // A ticket vector of five lines, with four line feeds, gets the user name added as a sixth
    // line; with three lines it is stored as given.
    QTest::newRow("four line feeds: the user name becomes the sixth line")
        << success("1\n2\n3\n4\n5", "premium") << true << "U"
        << "1\n2\n3\n4\n5\nU" << true;
    QTest::newRow("three lines stay") << success("1\n2\n3", "premium") << true << "U"
                                      << "1\n2\n3" << true;
    // Only the lower-case type "premium" makes the account premium at sign-in.
    QTest::newRow("Premium is not premium at sign-in") << success("t", "Premium") << true << "U"
                                                       << "t" << false;
    QTest::newRow("no account type") << success("t", "") << true << "U"
                                     << "t" << false;
    // A failed sign-in only forgets to remember.
    QTest::newRow("failed") << resultDocument({{"signin", "failure"}, {"user_name", "eve"}}) << false << "old"
                            << "old-ticket" << true;
    // The word "success" is matched exactly, so "Success" counts as a failure.
    QTest::newRow("Success in capitals") << resultDocument({{"signin", "Success"}, {"user_name", "eve"}}) << false
                                         << "old"
                                         << "old-ticket" << true;
    // A document that does not parse, or whose root is not <result>, counts as a failed sign-in.
    QTest::newRow("does not parse") << "<result><signin>success</signin><user_name>eve</user_name>" << false << "old"
                                    << "old-ticket" << true;
    QTest::newRow("not a result") << "<answer><signin>success</signin><user_name>eve</user_name></answer>" << false
                                  << "old"
                                  << "old-ticket" << true;
    // Only direct children of <result> are read, so a nested signin element does not count.
    QTest::newRow("nested tags are not values")
        << "<result><data><signin>success</signin></data><user_name>eve</user_name></result>" << false << "old"
        << "old-ticket" << true;
}

void tst_WelcomeWidget::signinVariants()
{
    QFETCH(QString, document);
    QFETCH(bool, signedIn);
    QFETCH(QString, userName);
    QFETCH(QString, ticketVector);
    QFETCH(bool, premium);
    storePreviousAccount();
    m_applications.running[SuiteApplication::Editor] = true;
    makeWidget();
    m_welcome->slotSigninEvent(document);
    const AccountCache account;
    QCOMPARE(account.rememberMe(), signedIn);
    QCOMPARE(account.userName(), userName);
    QCOMPARE(account.ticketVector(), ticketVector);
    QCOMPARE(account.premium(), premium);
    if (!signedIn) {
        QCOMPARE(account.sessionId(), QString("old-session"));
        QCOMPARE(account.accountServerHost(), QString("old.accounts.test"));
    }
    // Only the running Editor is told, with signed-in on success and signed-out otherwise.
    QCOMPARE(m_applications.notified,
             (QList<QPair<SuiteApplication, QString>>{
                 {SuiteApplication::Editor, notifyScript(signedIn ? "SignedInEvent" : "SignedOutEvent")}}));
}

void tst_WelcomeWidget::membershipTypeDecidesPremium()
{
    makeWidget();
    m_welcome->slotSigninEvent(resultDocument({{"signin", "success"}, {"account_type_info", "Premium"}}));
    // At sign-in, a capitalised "Premium" does not make the account premium.
    QVERIFY(!AccountCache().premium());
    // Caching the login information sets premium for "premium" and stores type and duration, and
    // the account settings value becomes 1.
    m_welcome->slotCacheLoginInformationToRegistry("premium", "P1M");
    AccountCache account;
    QVERIFY(account.premium());
    QCOMPARE(account.membershipType(), QString("premium"));
    QCOMPARE(account.membershipDuration(), QString("P1M"));
    QCOMPARE(storedAccountValue("AccountSettingsValue"), QVariant(1));
    // Any other type clears premium, and an empty duration is stored as empty.
    m_welcome->slotCacheLoginInformationToRegistry("plus", "");
    QVERIFY(!AccountCache().premium());
    QCOMPARE(AccountCache().membershipDuration(), QString());
}

void tst_WelcomeWidget::signupChangesNothing()
{
    storePreviousAccount();
    for (int application = 0; application < 4; ++application)
        m_applications.running[application] = true;
    makeWidget();
    initialise();
    // The current user's settings file is compared byte for byte before and after the sign-up
    // event.
    QFile hive(m_root->filePath("registry/HKEY_CURRENT_USER.reg"));
    QVERIFY(hive.open(QIODevice::ReadOnly));
    const QByteArray before = hive.readAll();
    hive.close();
    // A successful sign-up stores nothing, notifies nobody and calls nothing on the movie.
    m_welcome->slotSignupEvent(resultDocument({{"signup", "success"}, {"user_name", "new"}}));
    QVERIFY(hive.open(QIODevice::ReadOnly));
    QCOMPARE(hive.readAll(), before);
    QVERIFY(m_applications.notified.isEmpty());
    QCOMPARE(takeCalls(m_welcome->containerPlayer()), QList<Call>());
}

void tst_WelcomeWidget::forgetMeKeepsTheUserButSignsOut()
{
    m_applications.running[SuiteApplication::Organizer] = true;
    makeWidget();
    initialise();
    m_welcome->slotSigninEvent(
        resultDocument({{"signin", "success"}, {"user_name", "ann"}, {"ticket_vector", "t"}, {"session_id", "s-1"}}));
    // The name and the stored ticket remain, but remember-me is stored as 0 and the session id as
    // an empty string.
    m_welcome->slotForgetMeEvent(QString());

    QVERIFY(!storedAccountValue("UserName").toByteArray().isEmpty());
    QVERIFY(!storedAccountValue("EncryptedTicketVector").toByteArray().isEmpty());
    QCOMPARE(storedAccountValue("RememberMe"), QVariant(0));
    QCOMPARE(storedAccountValue("SessionId"), QVariant(""));
    const AccountCache account;
    QCOMPARE(account.userName(), QString("ann"));
    QCOMPARE(account.ticketVector(), QString("t"));
    QCOMPARE(m_applications.notified.last(),
             (QPair<SuiteApplication, QString>{SuiteApplication::Organizer, notifyScript("SignedOutEvent")}));
    // The movie is asked to log out, with no arguments.
    QCOMPARE(takeCalls(m_welcome->containerPlayer()), QList<Call>{{"logout"}});
}

void tst_WelcomeWidget::serverChangeWithEmptyHostsFallsBackToDefaults()
{
    makeWidget();
    m_welcome->slotServerUrlChangedEvent(
        resultDocument({{"tibbo_server_url", "accounts.test"}, {"kelvo_server_url", "shop.test"}}));
    QCOMPARE(AccountCache().accountServerHost(), QString("accounts.test"));
    QCOMPARE(AccountCache().commerceServerHost(), QString("shop.test"));

    // A missing commerce element counts as empty: both stored hosts become empty strings.
    m_welcome->slotServerUrlChangedEvent(resultDocument({{"tibbo_server_url", ""}}));
    QCOMPARE(storedAccountValue("ServerDomainName"), QVariant(""));
    QCOMPARE(storedAccountValue("KelvoServerDomainName"), QVariant(""));
    // Empty stored hosts are reported as the default hosts.
    QCOMPARE(AccountCache().accountServerHost(), QString("accounts.velmor.example"));
    QCOMPARE(AccountCache().commerceServerHost(), QString("www.velmor.example"));
    // Server changes are not passed on to the applications.
    QVERIFY(m_applications.notified.isEmpty());
}

void tst_WelcomeWidget::myAccount_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("updated");
    QTest::newRow("success") << resultDocument({{"myAccount", "success"},
                                                {"user_name", "ann"},
                                                {"first_name", "Ann"},
                                                {"ticket_vector", "1\n2\n3\n4\n5"},
                                                {"download_pref", "true"},
                                                {"user_id", "99"},
                                                {"session_id", "s-99"}})
                             << true;
    // Only "success" in myAccount updates the account; "failure" or a missing element leave it as
    // it was.
    QTest::newRow("failure") << resultDocument({{"myAccount", "failure"}, {"user_name", "ann"}}) << false;
    QTest::newRow("not said") << resultDocument({{"user_name", "ann"}}) << false;
}

void tst_WelcomeWidget::myAccount()
{
    QFETCH(QString, document);
    QFETCH(bool, updated);
    storePreviousAccount();
    m_applications.running[SuiteApplication::SyncAgent] = true;
    makeWidget();
    m_welcome->slotMyAccountEvent(document);
    const AccountCache account;
    QCOMPARE(account.userName(), QString(updated ? "ann" : "old"));
    QCOMPARE(account.firstName(), QString(updated ? "Ann" : "Old"));
    // As at sign-in, a five-line ticket vector gets the user name added as a sixth line.
    QCOMPARE(account.ticketVector(), QString(updated ? "1\n2\n3\n4\n5\nann" : "old-ticket"));
    QCOMPARE(account.downloadPreference(), updated);
    // The account page does not sign anybody in or out.
    QCOMPARE(account.userId(), QString("1"));
    QCOMPARE(account.sessionId(), QString("old-session"));
    QVERIFY(account.rememberMe());
    using Notified = QList<QPair<SuiteApplication, QString>>;
    const Notified expected
        = updated ? Notified{{SuiteApplication::SyncAgent, notifyScript("AccountUpdateEvent")}} : Notified();
    // Only an actual update notifies, and here only the running SyncAgent.
    QCOMPARE(m_applications.notified, expected);
}

void tst_WelcomeWidget::notificationsReachRunningClientsInOrder_data()
{
    QTest::addColumn<QList<int>>("running");
    QTest::addColumn<int>("failing");
    QTest::addColumn<QList<int>>("reached");
    const int editor = int(SuiteApplication::Editor);
    const int organizer = int(SuiteApplication::Organizer);
    const int kinetra = int(SuiteApplication::Kinetra);
    const int syncAgent = int(SuiteApplication::SyncAgent);
    // The running list is given in reverse order, yet the applications are reached in a fixed
    // order: Organizer, Editor, Kinetra, SyncAgent.
    QTest::newRow("all") << QList<int>{syncAgent, kinetra, editor, organizer} << -1
                         << QList<int>{organizer, editor, kinetra, syncAgent};
    QTest::newRow("none") << QList<int>() << -1 << QList<int>();
    QTest::newRow("editor and sync agent") << QList<int>{syncAgent, editor} << -1 << QList<int>{editor, syncAgent};
    QTest::newRow("kinetra and organizer") << QList<int>{kinetra, organizer} << -1 << QList<int>{organizer, kinetra};
    // A failing notification is skipped, and the ones after it are still delivered.
    QTest::newRow("one that fails keeps it from nobody else")
        << QList<int>{editor, organizer, kinetra, syncAgent} << editor << QList<int>{organizer, kinetra, syncAgent};
}

void tst_WelcomeWidget::notificationsReachRunningClientsInOrder()
{
    QFETCH(QList<int>, running);
    QFETCH(int, failing);
    QFETCH(QList<int>, reached);
    for (int application : running)
        m_applications.running[application] = true;
    // -1 means that no application fails.
    m_applications.failNotify = failing;
    makeWidget();
    m_welcome->sendDMSNotificationToClients("SignedInEvent");
    QList<int> order;
    for (const auto &[application, script] : m_applications.notified) {
        order.append(int(application));
        QCOMPARE(script, notifyScript("SignedInEvent"));
    }
    QCOMPARE(order, reached);
    // Notifications never go through send.
    QVERIFY(m_applications.sent.isEmpty());
}

void tst_WelcomeWidget::notificationMessageStaysInsideItsLiteral_data()
{
    QTest::addColumn<QString>("message");
    // The messages contain quotes, a backslash before a quote and a line break; each must end up
    // as the one argument.
    QTest::newRow("a quote") << "it's";
    QTest::newRow("breaking out") << "'); evil(); ('";
    QTest::newRow("backslash before the quote") << "\\'); evil(); //";
    QTest::newRow("line break") << "a\n'); evil(); //";
}

// The clients evaluate the script: the message must come out as one string.
void tst_WelcomeWidget::notificationMessageStaysInsideItsLiteral()
{
    QFETCH(QString, message);
    m_applications.running[SuiteApplication::Organizer] = true;
    makeWidget();
    m_welcome->sendDMSNotificationToClients(message);
    QCOMPARE(m_applications.notified.size(), 1);
    const QString script = m_applications.notified.first().second;
    QVERIFY2(script.startsWith("DMSUserEventNotify('"), qPrintable(script));
    // The engine defines the notify function, which records its argument, and evil, which throws;
    // the script must run without error and call the notify function exactly once with the
    // unchanged message.
    QJSEngine engine;
    engine.evaluate("var heard = []; function DMSUserEventNotify(text) { heard.push(text); }"
                    "function evil() { throw 'evil ran'; }");
    const QJSValue result = engine.evaluate(script);
    QVERIFY2(!result.isError(), qPrintable(result.toString()));
    QCOMPARE(engine.evaluate("heard.length").toInt(), 1);
    QCOMPARE(engine.evaluate("heard[0]").toString(), message);
}

void tst_WelcomeWidget::clientSignInTellsTheMovie_data()
{
    // "not an address" as the site makes the commerce host call disappear from the calls.
    QTest::addColumn<QString>("site"); // the maker's web site; empty: the default
    QTest::addColumn<QString>("event");
    QTest::addColumn<QList<Call>>("calls");
    // The movie gets remember-me as the text "true", followed by the name, the ticket vector, the
    // id, the type and the duration; a two-line ticket stays as stored.
    const QList<Call> account{{"WelcomScreenHost_setAccountInfo", "true", "ann", "t1\nt2", "42", "plus", "P1Y"}};
    // For SignedInEvent the movie first gets the server hosts and the account, then the event
    // itself.
    QTest::newRow("signed in") << ""
                               << "SignedInEvent"
                               << QList<Call>{{"WelcomeScreenHost_setTibboServerURL", "accounts.test"},
                                              {"WelcomeScreenHost_setKelvoServerURL", "www.velmor.example"}}
            + account + QList<Call>{{"WelcomeScreen_HandleDMSNotification", "SignedInEvent"}};
    QTest::newRow("signed in, no commerce host")
        << "not an address"
        << "SignedInEvent"
        << QList<Call>{{"WelcomeScreenHost_setTibboServerURL", "accounts.test"}} + account
            + QList<Call>{{"WelcomeScreen_HandleDMSNotification", "SignedInEvent"}};
    QTest::newRow("signed out") << ""
                                << "SignedOutEvent"
                                << QList<Call>{{"WelcomeScreen_HandleDMSNotification", "SignedOutEvent"}};
    // Any other event, including a lower-case one, is only passed on to the movie.
    QTest::newRow("case matters") << ""
                                  << "signedinevent"
                                  << QList<Call>{{"WelcomeScreen_HandleDMSNotification", "signedinevent"}};
}

void tst_WelcomeWidget::clientSignInTellsTheMovie()
{
    QFETCH(QString, site);
    QFETCH(QString, event);
    QFETCH(QList<Call>, calls);
    if (!site.isEmpty()) {
        // The site is set only in rows that name one, so the other rows use the default.
        PtSettingsLM web("SOFTWARE\\Velmor\\Ombrex Dravia\\9.0\\Web");
        web.setValue("Site", site);
    }
    {
        AccountCache account;
        account.setRememberMe(true);
        account.setUserName("ann");
        account.setTicketVector("t1\nt2");
        account.setUserId("42");
        account.setMembershipType("plus");
        account.setMembershipDuration("P1Y");
        account.setAccountServerHost("accounts.test");
        QVERIFY(account.save());
    }
    m_applications.running[SuiteApplication::Organizer] = true;
    makeWidget();
    initialise();
    m_welcome->membershipEvent(event);
    QCOMPARE(takeCalls(m_welcome->containerPlayer()), calls);
    // A client's event is not sent back to the running applications.
    QVERIFY(m_applications.notified.isEmpty()); // clients are not told back
}

void tst_WelcomeWidget::startupBatchCarriesTheCachedAccount()
{
    m_applications.running[SuiteApplication::Editor] = true;
    makeWidget();
    initialise();
    m_welcome->slotSigninEvent(resultDocument({{"signin", "success"},
                                               {"user_name", "ann"},
                                               {"first_name", "Ann"},
                                               {"user_id", "42"},
                                               {"ticket_vector", "1\n2\n3\n4\n5"},
                                               {"tibbo_server_url", "accounts.test"},
                                               {"kelvo_server_url", "shop.test"}}));
    m_welcome->slotCacheLoginInformationToRegistry("plus", "P1Y");
    m_welcome->slotSetCurrentDynamicPodFileName("pod7.xml");
    m_welcome->slotSetLastAccountCreateAttemptDate("2024-05-01");
    // Sign-in and login caching call nothing on the movie: only the pod view and the attempt date
    // reach it.
    QCOMPARE(takeCalls(m_welcome->containerPlayer()),
             (QList<Call>{{"logMessagePodEvent", "pod7.xml", "view"},
                          {"WS_setLastAccountCreateAttemptDate", "2024-05-01"}}));
    QCOMPARE(AccountCache().lastAccountCreateAttemptDate(), QString("2024-05-01"));

    // The next start.
    m_window.reset();
    // A new widget reads the cached account, as the next start would.
    makeWidget();
    m_welcome->slotKinemoInit(true, 40, 760, 8, 790, 32);
    m_welcome->slotPodPlayer_Created();
    const QList<Call> calls = takeCalls(m_welcome->containerPlayer());
    QCOMPARE(find(calls, "WelcomeScreenHost_setTibboServerURL").value(1), QVariant("accounts.test"));
    QCOMPARE(find(calls, "WelcomeScreenHost_setKelvoServerURL").value(1), QVariant("shop.test"));
    QCOMPARE(find(calls, "WS_setLastAccountCreateAttemptDate").value(1), QVariant("2024-05-01"));
    // The cached five-line ticket vector already carries the user name as its sixth line.
    QCOMPARE(find(calls, "WelcomScreenHost_setAccountInfo").mid(1),
             (QVariantList{"true", "ann", "1\n2\n3\n4\n5\nann", "42", "plus", "P1Y"}));
    // When a membership is cached, the batch ends with one more call carrying its type and
    // duration.
    QCOMPARE(calls.last(), (Call{"WelcomScreenHost_setUserCachedInfo", "plus", "P1Y"}));
    QDomDocument content;
    QVERIFY(content.setContent(find(calls, "WelcomScreenHost_setDynamicContentFileList").value(1).toString()));
    QCOMPARE(content.documentElement().firstChildElement("last_shown_pod_file_name").text(), QString("pod7.xml"));

    // Forgotten: the movie is no longer given the cached membership.
    m_welcome->slotForgetMeEvent(QString());
    takeCalls(m_welcome->containerPlayer());
    // Another pod-player report sends the batch again with the forgotten state.
    m_welcome->slotPodPlayer_Created();
    const QList<Call> forgotten = takeCalls(m_welcome->containerPlayer());
    // After forget-me, remember-me is sent as "false" and the cached membership call is left out.
    QCOMPARE(find(forgotten, "WelcomScreenHost_setAccountInfo").value(1), QVariant("false"));
    QCOMPARE(find(forgotten, "WelcomScreenHost_setUserCachedInfo"), Call());
}

void tst_WelcomeWidget::updateRequiredAlertFollowsTheWindow()
{
    MembershipStatus membership;
    // An update being required disables membership.
    membership.updateRequired = true;
    membership.membershipOn = false;
    makeWidget(membership);
    QVERIFY(m_welcome->isMembershipDisabled());
    QCoreApplication::processEvents();
    // The alert waits until the window is shown.
    QCOMPARE(debugLog(), QByteArray()); // not before the window shows
    m_welcome->slotShowWindow(true);
    QTRY_VERIFY(debugLog().contains("dialog: Update Required: "));
    QVERIFY(debugLog().contains("Dravia membership services require an update to Ombrex Dravia. Please update Dravia "
                                "using the Velmor Update Manager (Help>Updates...) or by checking the Velmor website "
                                "at https://www.velmor.example.\n"));
    // The alert does not close the window.
    QVERIFY(m_window->isVisible());
}

QTEST_MAIN(tst_WelcomeWidget)
#include "tst_welcomewidget.moc"
