#include "compiledmoviecache.h"
#include "hostrecorder.h"
#include "platform/debugoutput.h"
#include "player/qtkinemoplayer.h"
#include "testroot.h"

#include <QAccessible>
#include <QDir>
#include <QTest>

#include <memory>

// The Welcome movie without a pointer: the keyboard walks and works its
// controls, and assistive tools find them below the player widget with
// their names, places, states and actions.

namespace {

QAccessibleInterface *findByName(QAccessibleInterface *root, const QString &name, QAccessible::Role role)
{
    if (!root)
        return nullptr;
    if (root->role() == role && root->text(QAccessible::Name) == name)
        return root;
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface *found = findByName(root->child(i), name, role))
            return found;
    }
    return nullptr;
}

} // namespace

class tst_WelcomeAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void tabWalksEveryControlInReadingOrder_data();
    void tabWalksEveryControlInReadingOrder();
    void keysWorkTheStartupMenu();
    void escapeClosesWhatIsOpenThenTheWindow();
    void focusLeavesWhatIsHidden();
    void focusStaysWhereTheUserPutIt();
    void treeHoldsTheControlsWhereTheyAreShown();
    void launchingTileIsBusyAndSaysItsStatus();
    void focusRingShowsOnlyForTheKeyboard();
    void focusRingComesBackWithTheFocus();

private:
    bool openWelcome();
    QString callWelcome(const char *name, const QVariantList &args = {});
    QAccessibleInterface *widgetInterface() const;
    QString focusedName() const;
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    CompiledMovieCache m_compiledMovies;
    std::unique_ptr<TestRoot> m_root;
    std::unique_ptr<HostRecorder> m_host;
    std::unique_ptr<QtKinemoPlayer> m_welcome;
};

void tst_WelcomeAccessibility::initTestCase()
{
    Platform::installDebugOutput();
    QVERIFY(QFile::exists(requiredFile(QStringLiteral("WelcomeScreenContainer.swf"))));
    QDir().mkpath(QStringLiteral(SCREENSHOTS_DIR));
}

void tst_WelcomeAccessibility::init()
{
    m_root = std::make_unique<TestRoot>();
    qputenv("DRAVIA_DEBUG_LOG", m_root->filePath("debug.log").toUtf8());
    m_host = std::make_unique<HostRecorder>();
}

void tst_WelcomeAccessibility::cleanup()
{
    m_welcome.reset();
    m_host.reset();
    qunsetenv("DRAVIA_DEBUG_LOG");
    m_root.reset();
}

bool tst_WelcomeAccessibility::openWelcome()
{
    m_welcome = std::make_unique<QtKinemoPlayer>();
    // Away from the screen's corner, so that places on the screen differ
    // from places in the widget.
    m_welcome->move(40, 30);
    return loadWelcomeMovie(*m_welcome, *m_host);
}

QString tst_WelcomeAccessibility::callWelcome(const char *name, const QVariantList &args)
{
    return m_welcome->callFunction(name, &args);
}

QAccessibleInterface *tst_WelcomeAccessibility::widgetInterface() const
{
    return QAccessible::queryAccessibleInterface(m_welcome.get());
}

QString tst_WelcomeAccessibility::focusedName() const
{
    QAccessibleInterface *focused = widgetInterface()->focusChild();
    return focused ? focused->text(QAccessible::Name) : QString();
}

void tst_WelcomeAccessibility::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ShiftModifier)
        QTest::keyPress(m_welcome.get(), Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyClick(m_welcome.get(), key, modifiers);
    if (modifiers & Qt::ShiftModifier)
        QTest::keyRelease(m_welcome.get(), Qt::Key_Shift);
}

void tst_WelcomeAccessibility::tabWalksEveryControlInReadingOrder_data()
{
    QTest::addColumn<int>("startupApp");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("order");
    const QStringList signedOut{"EDIT",
                                "Create",
                                "Share",
                                "Sign in",
                                "Create account",
                                "Start up with Welcome Screen",
                                "Launch Preferences",
                                "Tutorials",
                                "velmor.com",
                                "Version 9.0",
                                "Close",
                                "ORGANIZE",
                                "EDIT"};
    QTest::newRow("Welcome Screen chosen: from EDIT") << 2 << false << false << signedOut;
    QStringList back = signedOut;
    std::reverse(back.begin(), back.end());
    QTest::newRow("Shift+Tab walks back") << 2 << false << true << back;
    QTest::newRow("Organizer chosen: from ORGANIZE")
        << 0 << false << false
        << QStringList{
               "ORGANIZE", "EDIT", "Create", "Share", "Sign in", "Create account", "Start up with Dravia Organizer"};
    QTest::newRow("signed in: the account menu instead")
        << 1 << true << false
        << QStringList{"EDIT", "Create", "Share", "Account menu", "Start up with Ombrex Dravia Editor"};
}

// The focus starts on the tile the user starts up with (EDIT for this
// screen) and Tab goes round every control; the pod player, a movie of its
// own, is left out here as no host offers it.
void tst_WelcomeAccessibility::tabWalksEveryControlInReadingOrder()
{
    QFETCH(int, startupApp);
    QFETCH(bool, signedIn);
    QFETCH(bool, backwards);
    QFETCH(QStringList, order);
    QVERIFY(openWelcome());
    callWelcome("WelcomScreenHost_setStartupApp", {startupApp});
    if (signedIn)
        callWelcome("WelcomScreenHost_setAccountInfo", {"true", "pat", "ticket", "1", "basic", "none"});
    QStringList walked{focusedName()};
    while (walked.size() < order.size()) {
        key(Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        walked.append(focusedName());
    }
    QCOMPARE(walked, order);
    QVERIFY(m_host->calls.size() > 0);
    QCOMPARE(m_host->indexOf("WelcomeScreen_RequestEditor"), -1);
}

// The start-up menu opens on its choice; the arrows move in it, Return
// picks, and the focus goes back to the button.
void tst_WelcomeAccessibility::keysWorkTheStartupMenu()
{
    QVERIFY(openWelcome());
    while (!focusedName().startsWith("Start up with"))
        key(Qt::Key_Tab);
    key(Qt::Key_Space);
    QCOMPARE(focusedName(), QString("Welcome Screen"));
    key(Qt::Key_Down);
    QCOMPARE(focusedName(), QString("Dravia Organizer"));
    key(Qt::Key_Down);
    QCOMPARE(focusedName(), QString("Ombrex Dravia Editor"));
    key(Qt::Key_Down);
    QCOMPARE(focusedName(), QString("Welcome Screen"));
    key(Qt::Key_Up);
    QCOMPARE(focusedName(), QString("Ombrex Dravia Editor"));
    QAccessibleInterface *editorOption = widgetInterface()->focusChild();
    QCOMPARE(editorOption->role(), QAccessible::MenuItem);
    QVERIFY(!editorOption->state().checked);
    key(Qt::Key_Return);
    QCOMPARE(m_host->of("WelcomeScreen_UpdateStartupApp"), QList<QVariantList>{{1}});
    QCOMPARE(focusedName(), QString("Start up with Ombrex Dravia Editor"));
    // Opened again, the new choice is the checked one.
    key(Qt::Key_Return);
    QAccessibleInterface *checked = widgetInterface()->focusChild();
    QCOMPARE(checked->text(QAccessible::Name), QString("Ombrex Dravia Editor"));
    QVERIFY(checked->state().checked);
}

void tst_WelcomeAccessibility::escapeClosesWhatIsOpenThenTheWindow()
{
    QVERIFY(openWelcome());
    callWelcome("WelcomScreenHost_setAccountInfo", {"true", "pat", "ticket", "1", "basic", "none"});
    while (focusedName() != "Account menu")
        key(Qt::Key_Tab);
    key(Qt::Key_Return);
    QCOMPARE(focusedName(), QString("My account"));
    key(Qt::Key_Down);
    QCOMPARE(focusedName(), QString("Upgrade"));
    key(Qt::Key_Escape);
    QCOMPARE(focusedName(), QString("Account menu"));
    QCOMPARE(m_host->indexOf("WelcomeScreen_RequestAppClose"), -1);
    // The account panel: its fields take Tab in turn, Escape closes it.
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    QCOMPARE(focusedName(), QString("First name"));
    key(Qt::Key_Tab);
    QCOMPARE(focusedName(), QString("Save"));
    key(Qt::Key_Escape);
    QCOMPARE(focusedName(), QString("Account menu"));
    QCOMPARE(m_host->indexOf("WelcomeScreen_RequestAppClose"), -1);
    key(Qt::Key_Escape);
    QVERIFY(m_host->indexOf("WelcomeScreen_RequestAppClose") >= 0);
}

// A menu closed by the pointer, or an account that signs out by itself:
// the focus leaves the controls that went with them, and keys do not
// work what cannot be seen.
void tst_WelcomeAccessibility::focusLeavesWhatIsHidden()
{
    QVERIFY(openWelcome());
    while (!focusedName().startsWith("Start up with"))
        key(Qt::Key_Tab);
    key(Qt::Key_Return);
    QCOMPARE(focusedName(), QString("Welcome Screen"));
    key(Qt::Key_Down);
    click(m_welcome.get(), QPoint(300, 90)); // beside the menu
    QTRY_COMPARE(focusedName(), QString("Start up with Welcome Screen"));
    key(Qt::Key_Return);
    QCOMPARE(focusedName(), QString("Welcome Screen"));
    QCOMPARE(m_host->indexOf("WelcomeScreen_UpdateStartupApp"), -1);
    key(Qt::Key_Escape);

    callWelcome("WelcomScreenHost_setAccountInfo", {"true", "pat", "ticket", "1", "basic", "none"});
    while (focusedName() != "Account menu")
        key(Qt::Key_Tab);
    key(Qt::Key_Return);
    QCOMPARE(focusedName(), QString("My account"));
    callWelcome("logout");
    QTRY_COMPARE(focusedName(), QString("Sign in"));
}

// The host says again what the user starts up with: the focus the user
// moved (into a text field here) stays where it is.
void tst_WelcomeAccessibility::focusStaysWhereTheUserPutIt()
{
    QVERIFY(openWelcome());
    while (focusedName() != "Sign in")
        key(Qt::Key_Tab);
    key(Qt::Key_Return);
    QCOMPARE(focusedName(), QString("User name or e-mail"));
    QTest::keyClicks(m_welcome.get(), "pa");
    callWelcome("WelcomScreenHost_setStartupApp", {0});
    QTest::keyClicks(m_welcome.get(), "t");
    QCOMPARE(focusedName(), QString("User name or e-mail"));
    QAccessibleInterface *field = widgetInterface()->focusChild();
    QVERIFY(field->textInterface());
    QCOMPARE(field->textInterface()->text(0, field->textInterface()->characterCount()), QString("pat"));
}

// Below the widget hangs the movie, and below it the controls, each with
// a role, a name and its place on the screen; pressing EDIT's button asks
// the host for the Editor as a click would.
void tst_WelcomeAccessibility::treeHoldsTheControlsWhereTheyAreShown()
{
    QVERIFY(openWelcome());
    QAccessibleInterface *widget = widgetInterface();
    QVERIFY(widget);
    QCOMPARE(widget->childCount(), 1);
    QAccessibleInterface *movie = widget->child(0);
    QCOMPARE(movie->parent(), widget);
    QCOMPARE(widget->indexOfChild(movie), 0);

    QAccessibleInterface *edit = findByName(widget, "EDIT", QAccessible::Button);
    QVERIFY(edit);
    QCOMPARE(edit->text(QAccessible::Description), QString("Ombrex Dravia Editor"));
    QVERIFY(!edit->state().invisible);
    QVERIFY(edit->state().focusable);
    QVERIFY(edit->state().focused);
    const QPoint origin = m_welcome->mapToGlobal(QPoint(0, 0));
    QCOMPARE(edit->rect(), QRect(origin + QPoint(258, 152), QSize(220, 192)));
    QCOMPARE(edit->window(), static_cast<QWidget *>(m_welcome.get())->windowHandle());
    // The way back up reaches the widget, and a point finds the control.
    QAccessibleInterface *up = edit;
    while (up && up != widget)
        up = up->parent();
    QCOMPARE(up, widget);
    QAccessibleInterface *hit = widget;
    while (QAccessibleInterface *deeper = hit->childAt(origin.x() + 368, origin.y() + 248))
        hit = deeper;
    QCOMPARE(hit, edit);
    // A hidden control is there, and says so.
    QAccessibleInterface *menuOption = findByName(widget, "Dravia Organizer", QAccessible::MenuItem);
    QVERIFY(menuOption);
    QVERIFY(menuOption->state().invisible);

    QVERIFY(edit->actionInterface());
    QVERIFY(edit->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    edit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(m_host->indexOf("WelcomeScreen_RequestEditor") >= 0);
    QVERIFY(findByName(widget, "velmor.com", QAccessible::Link));
    QVERIFY(findByName(widget, "Close", QAccessible::Button));
}

void tst_WelcomeAccessibility::launchingTileIsBusyAndSaysItsStatus()
{
    QVERIFY(openWelcome());
    QAccessibleInterface *edit = findByName(widgetInterface(), "EDIT", QAccessible::Button);
    QVERIFY(edit);
    QVERIFY(!edit->state().busy);
    callWelcome("WSHostSetEditorLaunching", {true});
    callWelcome("WelcomeScreen_EditorSplashStatus", {"Loading"});
    QVERIFY(edit->state().busy);
    QCOMPARE(edit->text(QAccessible::Description), QString("Launching Velmor Ombrex Dravia... Loading"));
    callWelcome("WSHostSetEditorLaunching", {false});
    QVERIFY(!edit->state().busy);
    QCOMPARE(edit->text(QAccessible::Description), QString("Ombrex Dravia Editor"));
}

// A user of the pointer sees no ring; once the keyboard is used, the
// control in focus has one.
void tst_WelcomeAccessibility::focusRingShowsOnlyForTheKeyboard()
{
    QVERIFY(openWelcome());
    const QRect ringArea(QPoint(252, 146), QPoint(483, 349));
    const auto ringPixels = [&] {
        const QImage frame = settledGrab(*m_welcome, ringArea);
        int count = 0;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x)
                count += frame.pixel(x, y) == qRgb(0xff, 0xb3, 0x6b);
        }
        return count;
    };
    // The tile's own drawing has some of the ring's colour.
    const int drawing = ringPixels();
    QCOMPARE(focusedName(), QString("EDIT"));
    key(Qt::Key_Tab, Qt::ShiftModifier);
    key(Qt::Key_Tab);
    QCOMPARE(focusedName(), QString("EDIT"));
    // Two pixels wide round the tile, less its rounded corners.
    const int ring = ringPixels() - drawing;
    QVERIFY2(ring > 1200, QByteArray::number(ring));
    settledGrab(*m_welcome).save(QStringLiteral(SCREENSHOTS_DIR "/welcome-keyboard-focus.png"));
}

// The widget loses the keyboard and gets it back (from the pod player, by
// Tab): the ring shows again at once, before any key reaches the movie.
void tst_WelcomeAccessibility::focusRingComesBackWithTheFocus()
{
    QVERIFY(openWelcome());
    const QRect tile(QPoint(252, 146), QPoint(483, 349));
    key(Qt::Key_Tab, Qt::ShiftModifier);
    key(Qt::Key_Tab);
    const QImage ringed = settledGrab(*m_welcome, tile);
    m_welcome->clearFocus();
    QTRY_VERIFY(settledGrab(*m_welcome, tile) != ringed);
    m_welcome->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(settledGrab(*m_welcome, tile), ringed);
}

QTEST_MAIN(tst_WelcomeAccessibility)
#include "tst_welcomeaccessibility.moc"
