/*
 * Exercises the painted launcher chrome: loading the shared pixmap set and its error text, the
 * greyed title icon, dragging a window by its title bar, centring a frameless launcher window on
 * the work area, and letting the window's content veto closing. initTestCase loads the pixmaps
 * into the global gLauncherPixmaps, which the title and window widgets draw from, and
 * cleanupTestCase deletes it. missingFileNamesItself points the assets folder at a damaged copy
 * and must put it back, because later loads read the same folder setting.
 */
#include "settings/launcherfolders.h"
#include "ui/launcherpixmaps.h"
#include "ui/launcherstatebutton.h"
#include "ui/launcherwindowcontent.h"
#include "ui/ptlaunchercustomwindowwidget.h"
#include "ui/titlewidget.h"

#include <QCloseEvent>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

class FakeContent : public LauncherWindowContent
{
public:
    explicit FakeContent(QWidget *parent)
        : widget(new QWidget(parent))
    { }
    QWidget *contentWidget() override { return widget; }
    bool mayCloseWindow() override
    {
        ++asked;
        return mayClose;
    }

    QWidget *widget;
    bool mayClose = false;
    int asked = 0;
};

// Copies a folder recursively, creating each target folder first, and returns false at the first
// entry that fails to copy.
bool copyTree(const QString &from, const QString &to)
{
    QDir source(from);
    QDir().mkpath(to);
    for (const QFileInfo &entry : source.entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        const QString target = to + "/" + entry.fileName();
        if (entry.isDir() ? !copyTree(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

class tst_Chrome : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void missingFileNamesItself_data();
    void missingFileNamesItself();
    void dimsTheIcon_data();
    void dimsTheIcon();
    void titleBarDragsByTheMouseDisplacement();
    void centresOnTheWorkArea_data();
    void centresOnTheWorkArea();
    void contentDecidesOnClosing();
};

void tst_Chrome::initTestCase()
{
    LauncherFolders::setAssetsFolder(ASSETS_COMMON);
    // The assets folder must be set before load() reads from it; release() hands the loaded set to
    // the global, which cleanupTestCase deletes.
    gLauncherPixmaps = LauncherPixmaps::load().release();
}

void tst_Chrome::cleanupTestCase()
{
    delete gLauncherPixmaps;
    gLauncherPixmaps = nullptr;
}

void tst_Chrome::missingFileNamesItself_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("message");
    QTest::newRow("mask") << "bitmaps/common/E_WinFrameLR_Mask.bmp"
                          << "Mask file not found: ";
    QTest::newRow("image") << "bitmaps/widgets/E_WinClose_DN.png"
                           << "Image file not found: ";
}

void tst_Chrome::missingFileNamesItself()
{
    QFETCH(QString, removed);
    QFETCH(QString, message);
    QTemporaryDir assets;
    QVERIFY(copyTree(ASSETS_COMMON, assets.path()));
    QVERIFY(QFile::remove(assets.filePath(removed)));
    LauncherFolders::setAssetsFolder(assets.path());
    // Restores the shared assets folder even when a check below fails and returns early, so later
    // tests load from the intact folder.
    auto restore = qScopeGuard([] { LauncherFolders::setAssetsFolder(ASSETS_COMMON); });
    QString error;
    QVERIFY(!LauncherPixmaps::load(&error));
    QCOMPARE(error, message + assets.path() + "/" + removed);
}

void tst_Chrome::dimsTheIcon_data()
{
    QTest::addColumn<QRgb>("pixel");
    QTest::addColumn<QRgb>("dimmed");
    // The rows expect each colour to become one grey level and alpha to drop to about two fifths:
    // 255 becomes 102, 128 becomes 51 and 1 becomes 0. A fully transparent pixel comes out all
    // zero.
    QTest::newRow("white") << qRgba(255, 255, 255, 255) << qRgba(255, 255, 255, 102);
    QTest::newRow("red") << qRgba(255, 0, 0, 255) << qRgba(76, 76, 76, 102);
    QTest::newRow("green") << qRgba(0, 255, 0, 255) << qRgba(151, 151, 151, 102);
    QTest::newRow("blue half transparent") << qRgba(0, 0, 255, 128) << qRgba(28, 28, 28, 51);
    QTest::newRow("faint") << qRgba(10, 20, 30, 1) << qRgba(18, 18, 18, 0);
    QTest::newRow("transparent") << qRgba(200, 100, 50, 0) << qRgba(0, 0, 0, 0);
}

void tst_Chrome::dimsTheIcon()
{
    QFETCH(QRgb, pixel);
    QFETCH(QRgb, dimmed);
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, pixel);
    QCOMPARE(TitleWidget::dimmedImage(image).pixel(0, 0), dimmed);

    // Without alpha nothing changes.
    QImage opaque(1, 1, QImage::Format_RGB32);
    // RGB32 keeps its top byte at 0xFF, so the pixel is forced opaque to match what the format
    // stores; an image without alpha must come back unchanged.
    opaque.setPixel(0, 0, pixel | 0xFF000000);
    QCOMPARE(TitleWidget::dimmedImage(opaque), opaque);
}

void tst_Chrome::titleBarDragsByTheMouseDisplacement()
{
    QWidget window;
    window.resize(300, 200);
    window.move(100, 100);
    TitleWidget title(*gLauncherPixmaps, "Caption", &window, "dialog.title.widget", LauncherPixmaps::AppIconMedium,
                      false);
    title.resize(300, title.height());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(title.height(), gLauncherPixmaps->image(LauncherPixmaps::FrameUpperLeft).height());
    QCOMPARE(title.closeButton()->objectName(), QString("mainwindow.closebutton"));

    // Builds each event from a global position, maps it into the title's coordinates and delivers
    // it synchronously, so the checks right after see its effect.
    auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint global) {
        QMouseEvent event(type, title.mapFromGlobal(global), global, button, buttons, {});
        QApplication::sendEvent(&title, &event);
    };
    const QPoint start = title.mapToGlobal(QPoint(50, 10));
    send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, start);
    QVERIFY(!title.isDragging());

    const QPoint origin = window.pos();
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, start);
    QVERIFY(title.isDragging());
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, start + QPoint(10, 5));
    // The window follows the total displacement from the press point, not the sum of the steps:
    // after moves of (10, 5) and then (40, -20) it sits at origin + (40, -20), not origin + (50,
    // -15).
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, start + QPoint(40, -20));
    QCOMPARE(window.pos(), origin + QPoint(40, -20));
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, start + QPoint(40, -20));
    QVERIFY(!title.isDragging());
    send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, start + QPoint(90, 90));
    QCOMPARE(window.pos(), origin + QPoint(40, -20));
}

void tst_Chrome::centresOnTheWorkArea_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("smaller than the work area") << QSize(201, 101);
    QTest::newRow("larger than the work area") << QSize(3001, 2001);
}

void tst_Chrome::centresOnTheWorkArea()
{
    QFETCH(QSize, size);
    PtLauncherCustomWindowWidget window(2, nullptr, "zav_3_launcher_window", false);
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(window.windowTitle(), QString("Welcome - Velmor Ombrex Dravia 9"));
    window.resize(50, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Centring is switched on only after the window is shown, so it is the resize below that must
    // move it.
    window.setCentering(true);
    window.resize(size);
    const QRect area = window.screen()->availableGeometry();
    const int right = area.left() + area.width();
    const int bottom = area.top() + area.height();
    // right is one past the last column, so (left + right - 1) / 2 is the work area's centre
    // column. For example, an area at 0,0 of 1920 by 1040 and the 201 by 101 row give (959 - 100,
    // 519 - 50) = (859, 469).
    QCOMPARE(
        window.pos(),
        QPoint((area.left() + right - 1) / 2 - size.width() / 2, (area.top() + bottom - 1) / 2 - size.height() / 2));
    // A window wider than the work area is not clamped: centring puts its left edge past the
    // area's left edge.
    if (size.width() > area.width())
        QVERIFY(window.x() < area.left());
}

void tst_Chrome::contentDecidesOnClosing()
{
    FakeContent *content = nullptr;
    PtLauncherCustomWindowWidget window(
        2,
        [&](PtLauncherCustomWindowWidget *owner, int startupApp) {
            content = new FakeContent(owner);
            content->widget->setObjectName(QString::number(startupApp));
            return content;
        },
        "zav_3_launcher_window", false);
    QVERIFY(content);
    QCOMPARE(window.content(), content);
    QCOMPARE(content->widget->parentWidget(), &window);
    window.show();
    // While the content answers no, close() fails and the window stays shown. The second close
    // succeeds once the answer flips, so asked counts exactly one query per attempt.
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    content->mayClose = true;
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QCOMPARE(content->asked, 2);
    delete content;
}

QTEST_MAIN(tst_Chrome)
#include "tst_chrome.moc"
