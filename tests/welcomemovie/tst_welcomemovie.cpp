/*
 * Tests the Welcome Screen movie and the pod player by playing them in CountingPlayer widgets and
 * checking three things: what they report to a HostRecorder, what they draw, and what the debug
 * log holds. init() gives each test a fresh TestRoot, points DRAVIA_DEBUG_LOG at that root's
 * debug.log and makes a new HostRecorder. cleanup() drops the player before the recorder and the
 * root. openWelcome() loads the movie and waits for its first blit, and callWelcome() then plays
 * the host's calls into it. The helpers in the anonymous namespace judge grabbed frames: rows with
 * drawing, text contrast, the background behind a text, and whether a colour is present.
 */
#include "compiledmoviecache.h"
#include "hostrecorder.h"
#include "moviedriver.h"
#include "platform/debugoutput.h"
#include "player/qtkinemoplayer.h"
#include "testroot.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <memory>

// The Welcome Screen's movies as the build lays them out in bin/Required,
// played by our runtime in player widgets offscreen: what they tell the
// host, what they draw, and the pod player with the sample pods.

namespace {

// A player that counts its runtime's blits: a still movie asks for none.
class CountingPlayer : public QtKinemoPlayer
{
public:
    // Counts every blitRect() call since construction. Tests read it before and after a wait to
    // tell a still movie from a moving one.
    int blits = 0;

protected:
    // Counts, then delegates, so drawing is exactly that of QtKinemoPlayer and the count matches
    // what was passed on.
    int blitRect(int x, int y, int width, int height) override
    {
        ++blits;
        return QtKinemoPlayer::blitRect(x, y, width, height);
    }
};

// Rows of `rect` that hold more than one colour: something was drawn there.
QList<int> rowsWithDrawing(const QImage &image, QRect rect)
{
    QList<int> rows;
    // QRect's bottom() and right() are inclusive, so a lane given by two corners is scanned from
    // edge to edge.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        // Each pixel is compared with the row's leftmost pixel. The first mismatch records the row
        // and stops scanning it, so each row appears at most once, in top-to-bottom order. A rect
        // one pixel wide never yields a row.
        const QRgb first = image.pixel(rect.left(), y);
        for (int x = rect.left() + 1; x <= rect.right(); ++x) {
            if (image.pixel(x, y) != first) {
                rows.append(y);
                break;
            }
        }
    }
    return rows;
}

// key (the part after the last '/') -> text, from a locale's dictionary source.
QHash<QString, QString> localeTexts(const QString &locale)
{
    QHash<QString, QString> texts;
    // A missing or unreadable locale file gives an empty map, which sendLocaleTexts() then rejects
    // with its size check.
    QFile source(QStringLiteral(LOCALE_SOURCES "/%1/zstring.txt").arg(locale));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return texts;
    while (!source.atEnd()) {
        const QString line = QString::fromUtf8(source.readLine()).chopped(1);
        // A line such as 'a/b/Key=Text' stores 'Key' -> 'Text'. section(-1) keeps the part after
        // the last slash, and only the first '=' splits, so the text may itself contain '='. Lines
        // with no '=', or starting with '=' (index 0), are skipped. A duplicate key keeps the
        // later line's text.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            texts.insert(line.left(equals).section(QLatin1Char('/'), -1), line.mid(equals + 1));
    }
    return texts;
}

// Relative luminance and contrast ratio, as the Web Content Accessibility
// Guidelines define them.
double luminance(const QColor &colour)
{
    // Linearises an 8-bit channel. For example, 128 gives 0.502, then ((0.502+0.055)/1.055)^2.4 ≈
    // 0.216. Values up to 10 (10/255 ≈ 0.0392) take the linear v/12.92 branch instead.
    const auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // White gives 1.0 and black 0, with green weighted most.
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    // The 0.05 offsets keep the ratio finite. Black on white gives (1+0.05)/(0+0.05) = 21, and
    // equal colours give 1. Swapping a and b gives the same result.
    return (lighter + 0.05) / (darker + 0.05);
}

// Walks depth-first, parents before children. An invisible item cuts off its whole subtree.
// inherits() tests the meta-object chain, so subclasses of QQuickText are collected too.
void collectTexts(QQuickItem *item, QList<QQuickItem *> *texts)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickText"))
        texts->append(item);
    for (QQuickItem *child : item->childItems())
        collectTexts(child, texts);
}

qreal effectiveOpacity(const QQuickItem *item)
{
    qreal opacity = 1;
    // Multiplies the item's own opacity by that of every ancestor up to the root, so 0.5 inside
    // 0.8 gives 0.4.
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

// What a text stands on: the pixels round the edge of its box that are
// not the text's own, the middle one by contrast (a gradient behind a
// text gives many).
QColor backgroundAround(const QImage &frame, const QRect &area, const QColor &text)
{
    QList<QColor> edge;
    // Keeps an edge pixel only if its summed RGB distance from the text colour exceeds 90, so
    // pixels close to the text's own colour are not taken as background.
    const auto take = [&](int x, int y) {
        const QColor pixel = frame.pixelColor(x, y);
        if (std::abs(pixel.red() - text.red()) + std::abs(pixel.green() - text.green())
                + std::abs(pixel.blue() - text.blue())
            > 90)
            edge.append(pixel);
    };
    // Takes the top and bottom rows in full, then the left and right columns without their ends,
    // so no corner pixel is taken twice.
    for (int x = area.left(); x <= area.right(); ++x) {
        take(x, area.top());
        take(x, area.bottom());
    }
    for (int y = area.top() + 1; y < area.bottom(); ++y) {
        take(area.left(), y);
        take(area.right(), y);
    }
    // When every edge pixel is near the text colour, there is nothing to measure. Returning the
    // text colour itself makes the caller's measured ratio 1.
    if (edge.isEmpty())
        return text;
    // Sorting by contrast against the text and taking the middle element picks the median. For
    // example, with five edge colours at ratios 2, 3, 5, 8 and 12, index 5/2 = 2 picks the one at
    // 5, so a few extreme pixels of a gradient do not decide.
    std::sort(edge.begin(), edge.end(),
              [&](const QColor &a, const QColor &b) { return contrastRatio(a, text) < contrastRatio(b, text); });
    return edge.at(edge.size() / 2);
}

// Whether some pixel of the area has about the colour: the text is drawn
// there, not hidden under something laid over it.
bool showsColour(const QImage &frame, const QRect &area, const QColor &colour)
{
    // A summed RGB distance under 36 counts as a match; being off by 12 in every channel gives
    // exactly 36 and does not count. The scan returns at the first match, and an empty area gives
    // false.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = frame.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue())
                < 36)
                return true;
        }
    }
    return false;
}

// Builds the content document that the host sends. Root, last-shown name and every file name go
// through toHtmlEscaped(), so '&' and '<' in a root like '/pods/R&D <new>/' arrive as entities. An
// empty list gives an empty filelist element.
QString contentDocument(const QString &root, const QString &lastShown, const QStringList &files)
{
    QString list;
    for (const QString &file : files)
        list += QLatin1String("<file>") + file.toHtmlEscaped() + QLatin1String("</file>");
    return QLatin1String("<dynamic_content_info><application_name>zav</application_name><root_directory>")
        + root.toHtmlEscaped() + QLatin1String("</root_directory><last_shown_pod_file_name>")
        + lastShown.toHtmlEscaped() + QLatin1String("</last_shown_pod_file_name><filelist>") + list
        + QLatin1String("</filelist></dynamic_content_info>");
}

} // namespace

// Each slot runs against its own recorder and root. The players are held in unique_ptrs so
// cleanup() can destroy them in a set order.
class tst_WelcomeMovie : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void startsDeferredWithBandAndCloseBox();
    void clickPointsCallTheHost_data();
    void clickPointsCallTheHost();
    void startupChoiceSendsInt_data();
    void startupChoiceSendsInt();
    void germanTextsChangeDrawingAndFit();
    void launchingStateShowsStatus_data();
    void launchingStateShowsStatus();
    void filesDraggedOverATileLightItUp();
    void choosesPodAfterLastShown_data();
    void choosesPodAfterLastShown();
    void podPlayerShowsEveryPodAndForwardsEvents();
    void everyTextIsReadable_data();
    void everyTextIsReadable();
    void everyHostFunctionIsAnswered();
    void unknownHostFunctionIsTraced();

private:
    bool openWelcome();
    // Needs openWelcome() first, since m_welcome is null until then.
    QString callWelcome(const char *name, const QVariantList &args = {});
    void sendLocaleTexts(const QString &locale);
    QString debugLog() const;
    static void saveScreenshot(const QImage &image, const QString &name);

    CompiledMovieCache m_compiledMovies;
    std::unique_ptr<TestRoot> m_root;
    std::unique_ptr<HostRecorder> m_host;
    // Created by openWelcome(), so a test that never opens the movie leaves it null. cleanup()
    // resets it before the host it reports to.
    std::unique_ptr<CountingPlayer> m_welcome;
    // Named screen points read once in initTestCase() and shared by every test. A missing name
    // yields a null QPoint, which the tests check with isNull().
    QHash<QString, QPoint> m_points;
};

void tst_WelcomeMovie::initTestCase()
{
    // The debug log is read back here.
    Platform::installDebugOutput();
    // The runtime library must sit beside the test binary.
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/libkinemplay.so"));
    // QVERIFY2 with the file name reports which required file is missing.
    for (const char *file : {"WelcomeScreenContainer.swf", "PodPlayer.swf", "credits.txt"})
        QVERIFY2(QFile::exists(requiredFile(QLatin1String(file))), file);
    m_points = documentedPoints();
    QVERIFY(!m_points.isEmpty());
    // One directory for every test's screenshots, created once. Later runs overwrite files of the
    // same name.
    QDir().mkpath(QStringLiteral(SCREENSHOTS_DIR));
}

void tst_WelcomeMovie::init()
{
    m_root = std::make_unique<TestRoot>();
    // Set before any player exists, so the runtime writes this test's log into the fresh root.
    // debugLog() reads the same path.
    qputenv("DRAVIA_DEBUG_LOG", m_root->filePath("debug.log").toUtf8());
    m_host = std::make_unique<HostRecorder>();
}

void tst_WelcomeMovie::cleanup()
{
    // The player goes first, then the recorder it reports to, and the variable is unset before the
    // root directory holding the log is removed.
    m_welcome.reset();
    m_host.reset();
    qunsetenv("DRAVIA_DEBUG_LOG");
    m_root.reset();
}

QString tst_WelcomeMovie::debugLog() const
{
    // Reads the whole log on every call, so checks see everything logged since init(). A log not
    // yet written gives an empty string.
    QFile log(m_root->filePath("debug.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll());
}

void tst_WelcomeMovie::saveScreenshot(const QImage &image, const QString &name)
{
    image.save(QStringLiteral(SCREENSHOTS_DIR "/") + name);
}

// Loads the movie the way the host does: its functions are registered only
// after loadMovie() returned, so the movie's first calls must wait.
bool tst_WelcomeMovie::openWelcome()
{
    // Each call makes a new player, replacing any earlier one.
    m_welcome = std::make_unique<CountingPlayer>();
    if (!loadWelcomeMovie(*m_welcome, *m_host))
        return false;
    // qWaitFor gives up after its default five seconds, so a movie that never draws makes
    // openWelcome() return false.
    return QTest::qWaitFor([&] { return m_welcome->blits > 0; });
}

QString tst_WelcomeMovie::callWelcome(const char *name, const QVariantList &args)
{
    // The returned string is the movie's answer. It is empty when the movie lacks the function, as
    // unknownHostFunctionIsTraced() checks.
    return m_welcome->callFunction(name, &args);
}

// The texts the host sends at start-up, from a locale's dictionary.
void tst_WelcomeMovie::sendLocaleTexts(const QString &locale)
{
    // operator[] on this const hash returns an empty string for a missing key. Requiring more than
    // 20 entries stops a missing dictionary from sending only empty texts.
    const QHash<QString, QString> t = localeTexts(locale);
    QVERIFY2(t.size() > 20, qPrintable(locale));
    // The locale goes first, then the splash, start-up, launch-button and mini-screen strings.
    callWelcome("WelcomScreenHost_setLocaleString", {locale, QStringLiteral("win")});
    callWelcome("WelcomeScreenHost_setSplashScreenParams",
                {QStringLiteral("Credits"), t["VersionSpecifier"].arg(QStringLiteral("9.0")), t["WelcomeTo"], QString(),
                 QString(), false, t["launchingOrg"], t["launchingEditor"]});
    callWelcome("WelcomScreenHost_setStartupAppStrings",
                {t["StartUpWithX"], t["OrganizerMode"], t["EditingMode"], t["WelcomeMode"]});
    callWelcome("WelcomScreenHost_setLaunchButtonStrings",
                {t["LaunchButtonOrganize"], t["LaunchButtonEdit"], t["LaunchButtonCreate"], t["LaunchButtonShare"]});
    callWelcome(
        "WelcomScreenHost_setMiniWelcomeScreenStrings",
        {t["MiniWS1"], t["MiniWS2"], t["MiniWSBullet1"], t["MiniWSBullet2"], t["MiniWSBullet3"], t["MiniWSBullet4"]});
}

void tst_WelcomeMovie::startsDeferredWithBandAndCloseBox()
{
    QVERIFY(openWelcome());
    // The stage is 800 by 480, and the band and pod checks below rely on those bounds.
    QCOMPARE(m_welcome->movieSize(), QSize(800, 480));
    QVERIFY(m_host->calls.size() >= 3);
    // The first two calls must arrive in this order, ahead of anything else the movie tells the
    // host.
    QCOMPARE(m_host->calls.at(0).name, QStringLiteral("WelcomeScreen_ContainerInitialized"));
    QCOMPARE(m_host->calls.at(1).name, QStringLiteral("WelcomeScreen_ContainerShowWindow"));
    QCOMPARE(m_host->calls.at(1).args, QVariantList{true});

    const QVariantList init = m_host->calls.at(0).args;
    QCOMPARE(init.at(0), QVariant(true));
    const int band = init.at(1).toInt();
    // Arguments 2 to 5 are the close box's corners, left-top then right-bottom. With QRect's
    // inclusive corners, a box from (770, 5) to (790, 25) is 21 by 21.
    const QRect close(QPoint(init.at(2).toInt(), init.at(3).toInt()), QPoint(init.at(4).toInt(), init.at(5).toInt()));
    QVERIFY2(band >= 20 && band <= 80, qPrintable(QString::number(band)));
    QVERIFY(close.width() >= 12 && close.height() >= 12);
    // The close box must lie wholly inside the band, which spans the stage's full width from the
    // top.
    QVERIFY(QRect(0, 0, 800, band).contains(close));
    // At the band's right end, where a window's close box is.
    QVERIFY(close.right() > 700);

    const QList<QVariantList> pod = m_host->of("WelcomeScreen_SetPodGeometry");
    QCOMPARE(pod.size(), 1);
    // Pod geometry is x, y, width and height, unlike the close box's two corners. The pod area
    // must sit below the band.
    const QRect podArea(pod[0][0].toInt(), pod[0][1].toInt(), pod[0][2].toInt(), pod[0][3].toInt());
    QVERIFY(QRect(0, band, 800, 480 - band).contains(podArea));
    QVERIFY(podArea.width() >= 200 && podArea.height() >= 200);
    // No pod is known yet, so the pod player stays hidden.
    QCOMPARE(m_host->of("WelcomeScreenHost_showPod"), (QList<QVariantList>{{false}}));

    // QTRY_COMPARE polls because the close request need not arrive during the click itself.
    click(m_welcome.get(), close.center());
    QTRY_COMPARE(m_host->of("WelcomeScreen_RequestAppClose").size(), 1);
}

void tst_WelcomeMovie::clickPointsCallTheHost_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QVariantList>("args");
    QTest::newRow("organize") << "ORGANIZE tile centre"
                              << "WelcomeScreen_RequestOrganizer" << QVariantList();
    QTest::newRow("edit") << "EDIT tile centre"
                          << "WelcomeScreen_RequestEditor" << QVariantList();
    QTest::newRow("create") << "Create entry centre"
                            << "WelcomeScreen_RequestCreate" << QVariantList();
    QTest::newRow("share") << "Share entry centre"
                           << "WelcomeScreen_RequestSharing" << QVariantList();
    QTest::newRow("launch preferences") << "Launch Preferences"
                                        << "slotOpenSettingsDialog" << QVariantList();
    QTest::newRow("tutorials") << "Tutorials"
                               << "invokeAction" << QVariantList{"idTutorial"};
    QTest::newRow("maker") << "velmor.com"
                           << "invokeAction" << QVariantList{"idVelmor"};
}

void tst_WelcomeMovie::clickPointsCallTheHost()
{
    QFETCH(QString, point);
    QFETCH(QString, function);
    QFETCH(QVariantList, args);
    QVERIFY2(m_points.contains(point), qPrintable(point));
    QVERIFY(openWelcome());
    // Counted before the click because start-up may already have logged lines. Exactly one more
    // must follow.
    const qsizetype logged = m_host->of("dumpQuennelLog").size();
    click(m_welcome.get(), m_points.value(point));
    // The function must have been called exactly once, with exactly these arguments.
    QTRY_COMPARE(m_host->of(function), (QList<QVariantList>{args}));
    // Every user action leaves a usage-log line.
    QCOMPARE(m_host->of("dumpQuennelLog").size(), logged + 1);
}

void tst_WelcomeMovie::startupChoiceSendsInt_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("expected");
    // Each row's 'before' differs from its expected value, so the click is a real change. The
    // expected value is the index sent to the host: Organizer 0, Editor 1, Welcome Screen 2.
    QTest::newRow("organizer") << 2 << "Organizer" << 0;
    QTest::newRow("editor") << 0 << "Editor" << 1;
    QTest::newRow("welcome screen") << 1 << "Welcome Screen" << 2;
}

void tst_WelcomeMovie::startupChoiceSendsInt()
{
    QFETCH(int, before);
    QFETCH(QString, option);
    QFETCH(int, expected);
    // Both points are looked up before the movie opens, so a missing name fails fast.
    const QPoint button = m_points.value(QStringLiteral("Start-up menu button"));
    const QPoint choice = m_points.value(option);
    QVERIFY(!button.isNull() && !choice.isNull());
    QVERIFY(openWelcome());
    // A 140 by 20 strip starting 20 pixels left of and 10 above the button's point. For example,
    // point (300, 430) gives (280, 420) to (419, 439).
    const QRect buttonArea(button - QPoint(20, 10), QSize(140, 20));

    // Sets the option in force directly, so the host hears nothing from it.
    callWelcome("WelcomScreenHost_setStartupApp", {before});
    const QImage shown = settledGrab(*m_welcome).copy(buttonArea);
    click(m_welcome.get(), button);
    click(m_welcome.get(), choice);
    QTRY_COMPARE(m_host->of("WelcomeScreen_UpdateStartupApp"), (QList<QVariantList>{{expected}}));
    // The button's label must change with the choice.
    QVERIFY(settledGrab(*m_welcome).copy(buttonArea) != shown);

    // The choice in force again: nothing to tell.
    click(m_welcome.get(), button);
    click(m_welcome.get(), choice);
    // A fixed wait, because the check is that nothing arrives, and polling cannot prove an
    // absence.
    QTest::qWait(100);
    QCOMPARE(m_host->of("WelcomeScreen_UpdateStartupApp").size(), 1);
}

void tst_WelcomeMovie::germanTextsChangeDrawingAndFit()
{
    QVERIFY(openWelcome());
    // Grabbed before any locale texts are sent, so this frame shows the movie's own English.
    const QImage english = settledGrab(*m_welcome);
    saveScreenshot(english, QStringLiteral("welcome-en.png"));
    sendLocaleTexts(QStringLiteral("de_de"));
    const QImage german = settledGrab(*m_welcome);
    saveScreenshot(german, QStringLiteral("welcome-de.png"));

    // Where the host's texts are drawn, the German ones replaced the English.
    const struct
    {
        const char *point;
        QSize size;
    } texts[] = {
        {"ORGANIZE tile centre", QSize(200, 172)},
        {"EDIT tile centre", QSize(200, 172)},
        {"Create entry centre", QSize(200, 28)},
        {"Share entry centre", QSize(200, 28)},
    };
    for (const auto &[point, size] : texts) {
        // Each area is centred on its point. A 200 by 172 box centred at (140, 250) spans (40,
        // 164) to (239, 335).
        const QRect area(m_points.value(QLatin1String(point)) - QPoint(size.width() / 2, size.height() / 2), size);
        QVERIFY2(english.copy(area) != german.copy(area), point);
    }

    // The lanes the layout keeps empty stay empty in both languages:
    // text that does not fit would run into them.
    const struct
    {
        const char *name;
        QRect lane;
    } lanes[] = {
        {"left edge", QRect(QPoint(0, 44), QPoint(21, 479))},
        {"right edge", QRect(QPoint(779, 44), QPoint(799, 479))},
        {"bottom edge", QRect(QPoint(0, 472), QPoint(799, 479))},
        {"band between brand and sign-in", QRect(QPoint(170, 2), QPoint(480, 36))},
        {"above the tiles", QRect(QPoint(24, 142), QPoint(478, 149))},
        {"between the tiles", QRect(QPoint(247, 152), QPoint(255, 396))},
        {"between tiles and entries", QRect(QPoint(24, 346), QPoint(478, 353))},
        {"between the tiles and the pod area", QRect(QPoint(481, 44), QPoint(493, 398))},
        {"above the footer", QRect(QPoint(24, 398), QPoint(776, 409))},
        {"between start-up choice and links", QRect(QPoint(332, 418), QPoint(342, 472))},
        {"foot of the tip panel", QRect(QPoint(512, 381), QPoint(760, 392))},
    };
    // Each lane is checked in both grabs. A lane of one flat colour on every row passes, and a
    // failure names the first drawn row.
    for (const auto &[name, lane] : lanes) {
        for (const auto &[language, image] : {std::pair{"English", english}, std::pair{"German", german}}) {
            const QList<int> rows = rowsWithDrawing(image, lane);
            QVERIFY2(rows.isEmpty(),
                     qPrintable(QStringLiteral("%1, %2: drawn on row %3")
                                    .arg(QLatin1String(language), QLatin1String(name))
                                    .arg(rows.value(0))));
        }
    }
}

void tst_WelcomeMovie::launchingStateShowsStatus_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("trace");
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("request");
    // trace is the prefix of the line the movie writes to the debug log for the matching status
    // call.
    QTest::newRow("editor") << "WSHostSetEditorLaunching"
                            << "WelcomeScreen_EditorSplashStatus"
                            << "EditorSplashStatus: "
                            << "EDIT tile centre"
                            << "WelcomeScreen_RequestEditor";
    QTest::newRow("organizer") << "WSHostSetOrganizerLaunching"
                               << "WelcomeScreen_OrganizerSplashStatus"
                               << "OrganizerSplashStatus: "
                               << "ORGANIZE tile centre"
                               << "WelcomeScreen_RequestOrganizer";
}

void tst_WelcomeMovie::launchingStateShowsStatus()
{
    QFETCH(QString, setter);
    QFETCH(QString, status);
    QFETCH(QString, trace);
    QFETCH(QString, tile);
    QFETCH(QString, request);
    const QPoint centre = m_points.value(tile);
    QVERIFY(!centre.isNull());
    // Centred on the tile point, with the same 200 by 172 size as in the German test.
    const QRect tileArea(centre - QPoint(100, 86), QSize(200, 172));
    // Near the bottom-right corner and away from both tiles, so the pointer leaves the tile before
    // the wait.
    const QPoint away(790, 476);
    QVERIFY(openWelcome());
    const QImage idle = settledGrab(*m_welcome).copy(tileArea);

    // Idle, the movie is still: nothing is drawn.
    int blits = m_welcome->blits;
    // 300 ms without a single blit shows that an idle movie requests no drawing.
    QTest::qWait(300);
    QCOMPARE(m_welcome->blits, blits);

    // The temporary QByteArray from toLatin1() lives until the call returns, which is as long as
    // the name is needed.
    callWelcome(setter.toLatin1(), {true});
    callWelcome(status.toLatin1(), {QStringLiteral("Loading")});
    // Checked right after the call with no wait, so the trace line must be written while the call
    // runs.
    QVERIFY2(debugLog().contains(trace + "Loading\n"), qPrintable(debugLog()));
    // Polled with a plain grab(), since the change may show only on a later frame.
    QTRY_VERIFY(m_welcome->grab().toImage().copy(tileArea) != idle);
    // The indicator turns while launching.
    blits = m_welcome->blits;
    // More than five further blits shows continuous animation, not a single redraw.
    QTRY_VERIFY(m_welcome->blits > blits + 5);
    // A second request would start the application twice.
    click(m_welcome.get(), centre);
    moveMouse(m_welcome.get(), away);
    QTest::qWait(300);
    // No request reaches the host while launching, even after the click on the tile.
    QVERIFY(m_host->of(request).isEmpty());
    if (QTest::currentDataTag() == QLatin1String("editor"))
        saveScreenshot(m_welcome->grab().toImage(), QStringLiteral("welcome-editor-launching.png"));

    callWelcome(status.toLatin1(), {QStringLiteral("Starting")});
    QVERIFY(debugLog().contains(trace + "Starting\n"));
    callWelcome(setter.toLatin1(), {false});
    // Once launching ends, the tile must look exactly as it did when idle, and the movie must go
    // still again.
    QTRY_COMPARE(settledGrab(*m_welcome).copy(tileArea), idle);
    blits = m_welcome->blits;
    QTest::qWait(300);
    QCOMPARE(m_welcome->blits, blits);
}

// Files dragged over the screen: the tile under them lights up, the host
// hears which one it is, and all goes back once they leave.
void tst_WelcomeMovie::filesDraggedOverATileLightItUp()
{
    const QPoint edit = m_points.value("EDIT tile centre");
    const QPoint organize = m_points.value("ORGANIZE tile centre");
    QVERIFY(!edit.isNull() && !organize.isNull());
    // Each area is 10 pixels wider than the tile on every side, so the lit border falls inside it.
    const QRect editArea(edit - QPoint(110, 96), QSize(220, 192));
    const QRect organizeArea(organize - QPoint(110, 96), QSize(220, 192));
    QVERIFY(openWelcome());
    const QImage idle = settledGrab(*m_welcome);

    callWelcome("WelcomeScreen_DragFilesOver", {edit.x(), edit.y()});
    // Compared without a wait: the host hears of the target during the call itself.
    QCOMPARE(m_host->of("WelcomeScreen_DropTargetChanged"), (QList<QVariantList>{{"edit"}}));
    QTRY_VERIFY(m_welcome->grab().toImage().copy(editArea) != idle.copy(editArea));
    const QImage lit = settledGrab(*m_welcome);
    // Only the tile under the drag changes; the other tile's area matches the idle frame exactly.
    QCOMPARE(lit.copy(organizeArea), idle.copy(organizeArea));
    // The whole border takes the tile's accent.
    QCOMPARE(lit.pixelColor(edit.x(), editArea.top() + 1), QColor("#ff8a3d"));
    saveScreenshot(lit, QStringLiteral("welcome-drop-edit.png"));

    // Moving within the tile says nothing new; leaving the screen does.
    callWelcome("WelcomeScreen_DragFilesOver", {edit.x() + 20, edit.y() + 20});
    callWelcome("WelcomeScreen_DragFilesOver", {-1, -1});
    QCOMPARE(m_host->of("WelcomeScreen_DropTargetChanged"), (QList<QVariantList>{{"edit"}, {""}}));
    // The whole frame, not just the tile, must return to the idle image.
    QTRY_COMPARE(settledGrab(*m_welcome), idle);
}

void tst_WelcomeMovie::everyTextIsReadable_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QVariantMap>("state");
    // Each state is a set of properties written onto the movie's root item before the frame is
    // grabbed. An empty map is the idle screen.
    const QList<QPair<const char *, QVariantMap>> states{
        {"idle", {}},
        {"start-up menu", {{"menuOpen", true}}},
        {"credits", {{"creditsOpen", true}}},
        {"sign-in panel with an error", {{"accountPanel", "signin"}, {"accountError", "errorNetwork"}}},
        {"account panel", {{"accountPanel", "signup"}}},
        {"account menu",
         {{"signedIn", true}, {"accountUserName", "pat"}, {"accountMenuOpen", true}, {"membershipType", "premium"}}},
        {"launching",
         {{"editorLaunching", true},
          {"organizerLaunching", true},
          {"editorStatus", "Loading"},
          {"organizerStatus", "Starting"}}},
    };
    // Five locales by seven states gives 35 rows, each named like 'de_de, credits'.
    for (const char *locale : {"en_us", "de_de", "fr_fr", "es_es", "ja_jp"}) {
        for (const auto &[name, state] : states)
            QTest::addRow("%s, %s", locale, name) << QString::fromLatin1(locale) << state;
    }
}

// Every text shown meets a contrast ratio of 4.5 to its background, large
// texts (24 px, or 19 px bold) 3; measured against the frame as drawn.
void tst_WelcomeMovie::everyTextIsReadable()
{
    QFETCH(QString, locale);
    QFETCH(QVariantMap, state);
    QVERIFY(openWelcome());
    sendLocaleTexts(locale);
    auto *scene = qobject_cast<QQuickWindow *>(m_welcome->accessibleScene());
    QVERIFY(scene);
    // The scene's first content child is taken as the movie's root item, where the state
    // properties live.
    QQuickItem *movie = scene->contentItem()->childItems().value(0);
    QVERIFY(movie);
    for (auto it = state.cbegin(); it != state.cend(); ++it)
        QVERIFY2(movie->setProperty(it.key().toLatin1(), it.value()), qPrintable(it.key()));
    // Converted to RGB32 so that pixelColor() reads opaque colours.
    const QImage frame = settledGrab(*m_welcome).convertToFormat(QImage::Format_RGB32);

    QList<QQuickItem *> texts;
    collectTexts(movie, &texts);
    QStringList unreadable;
    int checked = 0;
    for (QQuickItem *text : texts) {
        const QString shown = text->property("text").toString().trimmed();
        // The item's own box is mapped into scene coordinates, widened to whole pixels and clipped
        // to the frame. An item wholly off the frame gives an empty area and is skipped.
        const QRect area = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()))
                               .toAlignedRect()
                               .intersected(frame.rect());
        if (shown.isEmpty() || area.isEmpty())
            continue;
        const QColor declared = text->property("color").value<QColor>();
        const QColor background
            = backgroundAround(frame, area.adjusted(-1, -1, 1, 1).intersected(frame.rect()), declared);
        // Multiplies the item chain's opacity by the colour's own alpha. An item at 0.5 under a
        // parent at 0.8, with alpha 1, gives 0.4.
        const qreal opacity = effectiveOpacity(text) * declared.alphaF();
        // Blends the declared colour over the background by that opacity. White text at 0.4 on
        // black gives 0.4 in each channel.
        const QColor colour
            = QColor::fromRgbF(background.redF() + (declared.redF() - background.redF()) * opacity,
                               background.greenF() + (declared.greenF() - background.greenF()) * opacity,
                               background.blueF() + (declared.blueF() - background.blueF()) * opacity);
        // A text whose blended colour appears nowhere in its box is covered by something else and
        // is not judged.
        if (!showsColour(frame, area, colour))
            continue;
        ++checked;
        const QFont font = text->property("font").value<QFont>();
        // pixelSize() is -1 for a font sized in points, so such a text never counts as large.
        const bool large = font.pixelSize() >= 24 || (font.bold() && font.pixelSize() >= 19);
        const double ratio = contrastRatio(colour, background);
        if (ratio < (large ? 3.0 : 4.5))
            unreadable.append(QString("\"%1\" %2 on %3: %4")
                                  .arg(shown.left(30), colour.name(), background.name())
                                  .arg(ratio, 0, 'f', 2));
    }
    // At least five texts must have been judged, so a state that hides them all cannot pass
    // unchecked.
    QVERIFY2(checked >= 5, qPrintable(QString::number(checked)));
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join("\n")));
}

void tst_WelcomeMovie::choosesPodAfterLastShown_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("lastShown");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("expected");
    // A row's document is built from its files and last-shown name unless 'document' is given. An
    // empty expected value means no pod is picked.
    const QStringList three{"A.metadata.xml", "B.metadata.xml", "C.metadata.xml"};
    QTest::newRow("the one after") << three << "A.metadata.xml" << QString() << "B.metadata.xml";
    QTest::newRow("round to the first") << three << "C.metadata.xml" << QString() << "A.metadata.xml";
    QTest::newRow("none shown yet") << three << QString() << QString() << "A.metadata.xml";
    // A last-shown name that is not in the list starts again from the first.
    QTest::newRow("last one gone") << three << "Old.metadata.xml" << QString() << "A.metadata.xml";
    QTest::newRow("no pods") << QStringList() << "A.metadata.xml" << QString() << QString();
    // The entities decode to the same root as the test's own and to the name 'Q' in apostrophes,
    // so both checks can match exactly.
    QTest::newRow("character references")
        << QStringList() << QString()
        << "<?xml version=\"1.0\"?><dynamic_content_info><root_directory>/pods/R&#38;D &#x3C;new&gt;/"
           "</root_directory><last_shown_pod_file_name/><filelist><file>&apos;Q&apos;.metadata.xml</file>"
           "</filelist></dynamic_content_info>"
        << "'Q'.metadata.xml";
    // The file element is never closed, so the document is malformed: no model is sent, and the
    // pod player stays hidden.
    QTest::newRow("unreadable") << QStringList() << QString()
                                << "<dynamic_content_info><filelist><file>A.metadata.xml</filelist>" << QString();
}

void tst_WelcomeMovie::choosesPodAfterLastShown()
{
    QFETCH(QStringList, files);
    QFETCH(QString, lastShown);
    QFETCH(QString, document);
    QFETCH(QString, expected);
    const QString root = QStringLiteral("/pods/R&D <new>/");
    QVERIFY(openWelcome());
    // Calls made during start-up are counted first, so the model can be shown to come from this
    // call.
    const qsizetype before = m_host->calls.size();
    callWelcome("WelcomScreenHost_setDynamicContentFileList",
                {document.isEmpty() ? contentDocument(root, lastShown, files) : document});

    const QList<QVariantList> models = m_host->of("dynamicPodContainer_initModel");
    const QList<QVariantList> shows = m_host->of("WelcomeScreenHost_showPod");
    // The last showPod call says whether a pod was picked: true when a pod is expected, false
    // otherwise.
    QCOMPARE(shows.last(), QVariantList{!expected.isEmpty()});
    if (expected.isEmpty()) {
        QVERIFY(models.isEmpty());
        return;
    }
    QCOMPARE(models.size(), 1);
    // The model comes first, then the pod player is shown.
    QVERIFY(m_host->indexOf("dynamicPodContainer_initModel", models[0]) >= before);
    QVERIFY(m_host->indexOf("dynamicPodContainer_initModel", models[0])
            < m_host->indexOf("WelcomeScreenHost_showPod", {true}));
    const QJsonObject model = QJsonDocument::fromJson(models[0][0].toString().toUtf8()).object();
    QCOMPARE(model.value("metadataFile").toString(), expected);
    // The movie file is the metadata name with '.metadata.xml' replaced by '.swf', so
    // 'B.metadata.xml' gives 'B.swf'.
    QCOMPARE(model.value("movieFile").toString(), QString(expected).replace(".metadata.xml", ".swf"));
    QCOMPARE(model.value("rootDirectory").toString(), root);
}

void tst_WelcomeMovie::podPlayerShowsEveryPodAndForwardsEvents()
{
    // A folder name that needs escaping in the document and in addresses.
    const QString podsFolder = m_root->filePath("Pods & More") + QLatin1Char('/');
    const QDir builtPods(QCoreApplication::applicationDirPath() + QLatin1String("/Pods"));
    QVERIFY(QDir().mkpath(podsFolder));
    for (const QString &file : builtPods.entryList(QDir::Files))
        QVERIFY(QFile::copy(builtPods.filePath(file), podsFolder + file));
    const QStringList pods
        = QDir(podsFolder).entryList({QStringLiteral("*.metadata.xml")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    QVERIFY(pods.size() >= 2);

    QVERIFY(openWelcome());
    // The pod player is sized from the geometry the Welcome movie sent at start-up.
    const QVariantList area = m_host->of("WelcomeScreen_SetPodGeometry").value(0);
    QCOMPARE(area.size(), 4);
    const QSize podSize(area[2].toInt(), area[3].toInt());

    CountingPlayer podPlayer;
    podPlayer.resize(podSize);
    podPlayer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&podPlayer));
    // 0 is the result expected from a successful load.
    QCOMPARE(podPlayer.loadMovie(0, requiredFile(QStringLiteral("PodPlayer.swf")), 1), 0);
    // Attaching routes the pod player's calls to the same recorder, starting with
    // PodPlayer_Created.
    m_host->attach(podPlayer);
    QTRY_COMPARE(m_host->of("PodPlayer_Created").size(), 1);
    // Its root follows the widget.
    QCOMPARE(podPlayer.movieSize(), podSize);
    QImage previous = settledGrab(podPlayer);

    // Each pod in turn, as the Welcome movie picks the one after the last.
    for (qsizetype i = 0; i < pods.size(); ++i) {
        // Naming the previous pod as last shown makes the Welcome movie pick pods[i]. With three
        // pods, i = 0 names pods[2], and the movie wraps round to pods[0].
        const QString lastShown = pods[(i + pods.size() - 1) % pods.size()];
        callWelcome("WelcomScreenHost_setDynamicContentFileList", {contentDocument(podsFolder, lastShown, pods)});
        const QVariantList model = m_host->of("dynamicPodContainer_initModel").last();
        // Passes the model from the Welcome movie on to the pod player, as the host would.
        podPlayer.callFunction("dynamicPodContainer_initModel", &model);
        // The i-th file-name report must name pods[i], so the pods load in order.
        QTRY_COMPARE(m_host->of("WS_SetCurrentDynamicPodFileName").value(i), QVariantList{pods[i]});
        const QImage shown = settledGrab(podPlayer);
        // Each pod must draw something different from the pod before it.
        QVERIFY2(shown != previous, qPrintable(pods[i]));
        saveScreenshot(shown, QStringLiteral("pod-%1.png").arg(pods[i].section(QLatin1Char('.'), 0, 0)));
        previous = shown;
    }
    QVERIFY2(!debugLog().contains("PodPlayer: cannot"), qPrintable(debugLog()));

    // The button of the pod shown last asks for its action, which the
    // Welcome movie carries out when the host passes the event on.
    QFile metadata(podsFolder + pods.last());
    QVERIFY(metadata.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&metadata);
    QString action;
    // Takes the data attribute of the first action element; reading stops once one is found.
    while (!reader.atEnd() && action.isEmpty()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"action")
            action = reader.attributes().value("data").toString();
    }
    QVERIFY(!action.isEmpty());
    click(&podPlayer, QPoint(38, podSize.height() - 34));
    QTRY_COMPARE(m_host->of("PodEventDispatched"), (QList<QVariantList>{{"invokeAction", action}}));
    // The host passes the event on to the Welcome movie, which must call invokeAction exactly once
    // with the same action.
    callWelcome("WelcomeScreen_PodEventDispatched", {QStringLiteral("invokeAction"), action});
    QCOMPARE(m_host->of("invokeAction"), (QList<QVariantList>{{action}}));
}

void tst_WelcomeMovie::everyHostFunctionIsAnswered()
{
    // Each entry gives a host function, arguments of the expected shape and, where set, the debug
    // line it must leave. Otherwise the movie must log 'WelcomeScreen: ' followed by the name and
    // '('.
    const struct
    {
        const char *name;
        QVariantList args;
        const char *trace;
    } functions[] = {
        {"WelcomeScreenHost_setSplashScreenParams",
         {"Credits", "Version 9.0", "WELCOME TO", "", "", false, "Launching O...", "Launching E..."},
         nullptr},
        {"WelcomeScreenHost_setTibboServerURL", {"https://accounts.example"}, nullptr},
        {"WelcomeScreenHost_setKelvoServerURL", {"https://store.example"}, nullptr},
        {"WS_setLastAccountCreateAttemptDate", {"2024-01-31"}, nullptr},
        {"setClientId", {"client-7"}, nullptr},
        {"WelcomScreenHost_setAccountInfo", {"true", "pat", "Pat", "42", "free", "0"}, nullptr},
        {"WelcomScreenHost_setLocaleString", {"fr_fr", "win"}, nullptr},
        {"WelcomScreenHost_setStartupAppStrings", {"Start up with", "Organizer", "Editor", "Welcome"}, nullptr},
        {"WelcomScreenHost_setStartupApp", {1}, nullptr},
        {"WelcomScreenHost_setLaunchButtonStrings", {"ORGANIZE", "EDIT", "Create", "Share"}, nullptr},
        {"WelcomScreenHost_setMiniWelcomeScreenStrings", {"h", "i", "1", "2", "3", "4"}, nullptr},
        {"WSHostSetLaunchNumber", {3}, nullptr},
        {"logWSLaunchEvent", {false, false, "en_us", "EDIT", ""}, nullptr},
        {"WelcomScreenHost_setDynamicContentFileList", {contentDocument("/pods/", "", {})}, nullptr},
        {"WelcomScreenHost_setUserCachedInfo", {"free", "0"}, nullptr},
        {"WSHostSetQuickLaunchApp", {2}, nullptr},
        {"WSHostSetOrganizerLaunching", {false}, nullptr},
        {"WSHostSetEditorLaunching", {false}, nullptr},
        {"WelcomeScreen_OrganizerSplashStatus", {"Ready"}, "OrganizerSplashStatus: Ready\n"},
        {"WelcomeScreen_EditorSplashStatus", {"Ready"}, "EditorSplashStatus: Ready\n"},
        {"logout", {}, nullptr},
        {"WelcomeScreen_HandleDMSNotification", {"note"}, nullptr},
        {"WelcomeScreen_PodEventDispatched", {"viewed", "A.metadata.xml"}, nullptr},
        {"logMessagePodEvent", {"A.metadata.xml", "view"}, nullptr},
        {"CheckoutSwfLoaded", {}, nullptr},
        {"WSUpgradeDone", {}, nullptr},
        {"SetHiddenByAlert", {}, nullptr},
    };
    QVERIFY(openWelcome());
    for (const auto &function : functions) {
        const QString name = QLatin1String(function.name);
        // A function the movie lacks gives no answer at all.
        QVERIFY2(!callWelcome(function.name, function.args).isEmpty(), function.name);
        const QString log = debugLog();
        const QString trace
            = function.trace ? QString::fromLatin1(function.trace) : QString("WelcomeScreen: " + name + "(");
        QVERIFY2(log.contains(trace), qPrintable(name + " left no trace"));
        // A failure the runtime logs for this name fails the test even if an answer came back.
        QVERIFY2(!log.contains("kinemplay: " + name + " failed"), qPrintable(log));
    }
}

void tst_WelcomeMovie::unknownHostFunctionIsTraced()
{
    QVERIFY(openWelcome());
    // An unknown name makes the call return an empty string, and the runtime logs the missing
    // name.
    QCOMPARE(callWelcome("WelcomeScreen_NoSuchFunction", {1}), QString());
    QVERIFY2(debugLog().contains("kinemplay: the movie has no function WelcomeScreen_NoSuchFunction\n"),
             qPrintable(debugLog()));
}

// QTEST_MAIN builds the application object and runs the private slots in declaration order, each
// between init() and cleanup().
QTEST_MAIN(tst_WelcomeMovie)
#include "tst_welcomemovie.moc"
