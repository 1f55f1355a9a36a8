/*
 * Shows each dialog made by a data row, saves its grab as a PNG named after the row's tag in
 * SCREENSHOT_DIR, and then checks the picture. At a 1× ratio it compares sample pixels of the
 * title bar ends, the side strips and the bottom strip with what framePixel builds from the
 * LauncherPixmaps chrome images. It also checks the content background and that every label,
 * content button and combo box sits inside the content widget at no less than its size hint. On a
 * denser screen it checks only the grab's size and that every chrome image carries the screen's
 * ratio. The owned column decides whether a row's dialog is deleted or only hidden afterwards.
 */
#include "testroot.h"
#include "ui/launcherpixmaps.h"
#include "ui/launchersettingsdlg.h"
#include "ui/ptcustomwidgetbase.h"
#include "ui/ptlaunchercountryselectdlg.h"
#include "ui/titlewidget.h"
#include "uitestsupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// What a frame piece shows at a point: its images over the frame colour,
// each placed once at its offset or tiled from there.
struct Layer
{
    QImage image;
    QPoint offset;
    bool tiled;
};

// Paints the layers in list order onto one pixel prefilled with the frame colour, so later layers
// cover earlier ones and transparent image pixels let what is below show through. A point above or
// left of a layer's offset skips that layer, and a non-tiled layer is also skipped outside its own
// rectangle. A tiled layer wraps by modulo: a 10-wide tile at offset 0 gives x 23 the image's
// column 3.
QRgb framePixel(const QList<Layer> &layers, QPoint point)
{
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(PtCustomWidgetBase::FrameColour);
    QPainter painter(&pixel);
    for (const Layer &layer : layers) {
        const QPoint at = point - layer.offset;
        if (at.x() < 0 || at.y() < 0)
            continue;
        const QImage &image = layer.image;
        if (!layer.tiled && !image.rect().contains(at))
            continue;
        painter.drawImage(QPoint(0, 0), image, QRect(at.x() % image.width(), at.y() % image.height(), 1, 1));
    }
    painter.end();
    return pixel.pixel(0, 0);
}

using DialogFactory = std::function<PtCustomDialog *()>;

} // namespace

// Registering the type lets a QTest data column carry a std::function.
Q_DECLARE_METATYPE(DialogFactory)

// Each dialog as the user sees it: the picture goes to the build folder
// for a person to look at, and its frame and layout are checked here.
class tst_DialogScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rendersFramedAndReadable_data();
    void rendersFramedAndReadable();

private:
    ChromeImages m_images;
    TestRoot m_root;
};

void tst_DialogScreenshots::initTestCase()
{
    QVERIFY(QDir().mkpath(SCREENSHOT_DIR));
}

void tst_DialogScreenshots::rendersFramedAndReadable_data()
{
    QTest::addColumn<DialogFactory>("make");
    QTest::addColumn<bool>("owned");
    // The country dialog comes from instance() and is not owned by the row, so its row passes
    // false; it is filled and preselected for the "fr_fr" locale before it is shown.
    QTest::newRow("countrySelection") << DialogFactory([] {
        PtLauncherCountrySelectDlg *dialog = PtLauncherCountrySelectDlg::instance();
        dialog->fillCountries();
        dialog->preselectForLocale("fr_fr");
        return static_cast<PtCustomDialog *>(dialog);
    }) << false;
    QTest::newRow("LauncherSettingsDlg") << DialogFactory([] {
        return static_cast<PtCustomDialog *>(new LauncherSettingsDlg(nullptr, LauncherSettingsDlg::LaunchEditor));
    }) << true;
}

void tst_DialogScreenshots::rendersFramedAndReadable()
{
    QFETCH(DialogFactory, make);
    QFETCH(bool, owned);
    PtCustomDialog *dialog = make();
    // The guard also runs when a QVERIFY or QCOMPARE returns early, so an owned dialog is always
    // deleted and the shared instance is always hidden.
    auto cleanup = qScopeGuard([&] {
        if (owned)
            delete dialog;
        else
            dialog->hide();
    });
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Converting to the premultiplied format makes shot.pixel comparable with framePixel, which
    // paints in that format.
    const QImage shot = dialog->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qreal ratio = dialog->devicePixelRatioF();
    const QString suffix = ratio > 1 ? QString("@%1x.png").arg(ratio) : QString(".png");
    const QString file = QDir(SCREENSHOT_DIR).filePath(QString::fromLatin1(QTest::currentDataTag()) + suffix);
    QVERIFY(shot.save(file));
    if (ratio > 1) {
        // On a denser screen the chrome is drawn with its finer images; the
        // frame's places are checked at 1×.
        QCOMPARE(shot.size(), dialog->size() * ratio);
        // Every chrome image index below ImageCount must carry the screen's ratio and be its
        // logical size scaled by it.
        for (int index = 0; index < LauncherPixmaps::ImageCount; ++index) {
            QCOMPARE(gLauncherPixmaps->image(index).devicePixelRatio(), ratio);
            QCOMPARE(gLauncherPixmaps->image(index).size(), gLauncherPixmaps->imageSize(index) * ratio);
        }
        return;
    }

    // The frame: title bar ends and strips drawn with the chrome images.
    const LauncherPixmaps &frame = *gLauncherPixmaps;
    const QImage &upperLeft = frame.image(LauncherPixmaps::FrameUpperLeft);
    const QImage &upperRight = frame.image(LauncherPixmaps::FrameUpperRight);
    const QImage &left = frame.image(LauncherPixmaps::FrameLeft);
    QVERIFY(left.width() > 0 && left.height() > 0);
    const QImage &right = frame.image(LauncherPixmaps::FrameRight);
    const QImage &bottom = frame.image(LauncherPixmaps::FrameBottom);
    const QImage &tile = frame.image(LauncherPixmaps::FrameTop);
    // The title bar height is taken from the upper-left image, and the title widget must be
    // exactly that tall.
    const int titleHeight = upperLeft.height();
    const int width = shot.width();
    // The upper-right image is placed flush with the right edge.
    const QPoint rightEnd(width - upperRight.width(), 0);
    QCOMPARE(dialog->titleWidget()->height(), titleHeight);
    // The third point lies three pixels past the upper-left cap, where only the tiled top strip
    // and the frame colour show.
    for (const QPoint point : {QPoint(0, 0), QPoint(2, titleHeight - 1), QPoint(upperLeft.width() + 3, 1)})
        QCOMPARE(shot.pixel(point), framePixel({{tile, {}, true}, {upperLeft, {}, false}}, point));
    for (const QPoint point : {QPoint(width - 1, 0), QPoint(width - 2, titleHeight - 2)})
        QCOMPARE(shot.pixel(point), framePixel({{tile, {}, true}, {upperRight, rightEnd, false}}, point));
    // Samples every third row through two heights of the side strips, so the tile's wrap is
    // crossed. With titleHeight 30 and a left image 8 high, rows 30, 33 and so on up to 45 are
    // checked.
    for (int y = titleHeight; y < titleHeight + 2 * left.height(); y += 3) {
        QCOMPARE(shot.pixel(0, y), framePixel({{left, QPoint(0, titleHeight), true}}, QPoint(0, y)));
        const QPoint rightStrip(width - right.width(), titleHeight);
        QCOMPARE(shot.pixel(width - 1, y), framePixel({{right, rightStrip, true}}, QPoint(width - 1, y)));
    }
    // The bottom strip is anchored to the last rows and tiled across from x 0.
    const QPoint bottomStrip(0, shot.height() - bottom.height());
    for (const int x : {0, width / 2, width - 1}) {
        const QPoint point(x, shot.height() - 1);
        QCOMPARE(shot.pixel(point), framePixel({{bottom, bottomStrip, true}}, point));
    }
    // The content's own background just inside the frame.
    QCOMPARE(QColor(shot.pixel(left.width() + 1, titleHeight + 1)), PtCustomDialog::BackgroundColour);

    // Every text fits where it is shown, inside the content.
    const QRect content = dialog->contentWidget()->rect();
    QList<QWidget *> texts;
    // Labels are gathered from the whole dialog, but buttons only from the content widget, so
    // title bar buttons are not held to the content rules.
    for (QLabel *label : dialog->findChildren<QLabel *>())
        texts.append(label);
    for (QAbstractButton *button : dialog->contentWidget()->findChildren<QAbstractButton *>())
        texts.append(button);
    for (QComboBox *combo : dialog->findChildren<QComboBox *>())
        texts.append(combo);
    // An empty list would pass every check below, so at least one text widget is required.
    QVERIFY(!texts.isEmpty());
    for (QWidget *widget : texts) {
        // Each widget's rectangle is mapped into content-widget coordinates to be compared with
        // the content rect. The class name is the failure message.
        const QRect placed(widget->mapTo(dialog->contentWidget(), QPoint(0, 0)), widget->size());
        QVERIFY2(content.contains(placed), qPrintable(widget->metaObject()->className()));
        QVERIFY2(widget->width() >= widget->sizeHint().width(), qPrintable(widget->metaObject()->className()));
        QVERIFY2(widget->height() >= widget->sizeHint().height(), qPrintable(widget->metaObject()->className()));
    }
}

QTEST_MAIN(tst_DialogScreenshots)
#include "tst_dialogscreenshots.moc"
