// Draws the launcher's window-chrome images: a dark, modern dialog frame
// around the #3C3C3C frame colour, the application icon in two sizes, the
// drop-down arrow and close button in their three states, and the four
// corner masks. Each image is drawn twice, as NAME.png and, with twice the
// pixels for high-density screens, as NAME@2x.png.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// Builds each image in memory and writes it through save, so main must set gScale before calling a
// builder, because canvas reads it to size the image. canvas returns transparent images whose
// device pixel ratio equals gScale, so every builder paints in units and the same drawing code
// serves both scales. Frame pieces share the colour and size constants, so tiles, ends and corners
// line up. The corner masks are the one exception: cornerMask works on raw pixels, does not use
// canvas, and is drawn only once.
const QColor Frame(60, 60, 60);
const QColor FrameLight(78, 78, 78);
const QColor FrameEdge(34, 34, 34);
const QColor Accent(64, 156, 255);

// Sizes are in units, shared by all frame pieces so they fit together: the title row is 26 tall,
// the side strips 3 wide, the bottom row 4 tall and each corner 6 wide.
const int TitleHeight = 26;
const int StripWidth = 3;
const int BottomHeight = 4;
const int CornerWidth = 6;

// Pixels per unit of the images being drawn: painters on the canvas draw
// in units.
int gScale = 1;

QImage canvas(int width, int height)
{
    // Example: with gScale 2, canvas(8, 26) is 16 x 52 pixels, but the ratio of 2 keeps painter
    // coordinates at 0..8 by 0..26.
    QImage image(width * gScale, height * gScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(gScale);
    // Unpainted areas, such as the space outside the rounded corners, must stay see-through, so
    // the image starts fully transparent.
    image.fill(Qt::transparent);
    return image;
}

bool save(const QImage &image, const QString &path)
{
    // Drops the file name to get the folder, for example "out/common/X.png" gives "out/common".
    // The result of mkpath is not checked; a missing folder shows up as a failed image.save below.
    QDir().mkpath(path.section('/', 0, -2));
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The width is in units. For the two ends, the path is a rounded rectangle that reaches past the
// image on the inner side and at the bottom, so only the one outer top corner stays rounded.
QImage titlePiece(int width, int cornerSide) // -1 left end, 1 right end, 0 tile
{
    QImage image = canvas(width, TitleHeight);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, TitleHeight);
    gradient.setColorAt(0, FrameLight);
    gradient.setColorAt(1, Frame);
    QPainterPath shape;
    if (cornerSide == 0) {
        shape.addRect(0, 0, width, TitleHeight);
    } else {
        // A rounded outer corner at the top.
        const qreal radius = CornerWidth;
        // Example for the left end with width 6 and radius 6: the rectangle is (0, 0, 12, 32) on a
        // 6 x 26 image. Its right and bottom rounded corners fall outside and are clipped. The
        // right end starts at -6 instead.
        const qreal x = cornerSide < 0 ? 0 : -radius;
        shape.addRoundedRect(QRectF(x, 0, width + radius, TitleHeight + radius), radius, radius);
    }
    painter.fillPath(shape, gradient);
    // A faint 1-unit highlight centred on the top row, at y 0.5. On the left end it starts at
    // CornerWidth so it stays off the rounded corner.
    painter.setPen(QPen(QColor(255, 255, 255, 28), 1));
    painter.drawLine(QPointF(cornerSide < 0 ? CornerWidth : 0, 0.5), QPointF(cornerSide > 0 ? 0 : width, 0.5));
    painter.setPen(QPen(FrameEdge, 1));
    // A dark 1-unit line on the last row separates the title row from the body below it.
    painter.drawLine(QPointF(0, TitleHeight - 0.5), QPointF(width, TitleHeight - 0.5));
    return image;
}

QImage strip(int width, int height, bool edgeOnLeft, bool edgeAtBottom)
{
    QImage image = canvas(width, height);
    QPainter painter(&image);
    // Drawn without antialiasing on whole-unit rectangles, so the strip tiles without seams.
    painter.fillRect(QRect(0, 0, width, height), Frame);
    // The edge is one unit wide at every scale.
    if (edgeAtBottom)
        painter.fillRect(QRect(0, height - 1, width, 1), FrameEdge);
    else if (edgeOnLeft)
        painter.fillRect(QRect(0, 0, 1, height), FrameEdge);
    else
        painter.fillRect(QRect(width - 1, 0, 1, height), FrameEdge);
    return image;
}

QImage bottomCorner(bool left)
{
    QImage image = canvas(CornerWidth, BottomHeight);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const qreal radius = BottomHeight;
    // The rectangle is moved up by the radius so only a bottom corner is rounded. It starts at 0
    // for the left corner and at -radius for the right one.
    shape.addRoundedRect(QRectF(left ? 0 : -radius, -radius, CornerWidth + radius, BottomHeight + radius), radius,
                         radius);
    painter.fillPath(shape, Frame);
    painter.setPen(QPen(FrameEdge, 1));
    // The outline is moved by half a unit, sideways by the sign of the side and upward, so the
    // 1-unit pen lands on whole pixel rows instead of straddling two.
    painter.drawPath(shape.translated(left ? 0.5 : -0.5, -0.5));
    return image;
}

QImage appIcon(int size)
{
    QImage image = canvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // All sizes are fractions of size, so the 16 and 48 icons have the same shape. For 48, the
    // inset is 2.88 units and the box is 42.24 units across.
    const QRectF box(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, QColor(46, 110, 200));
    gradient.setColorAt(1, QColor(20, 52, 110));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(box, size * 0.2, size * 0.2);
    // A lens aperture: a ring with a bright centre.
    const QPointF centre = box.center();
    painter.setBrush(Qt::NoBrush);
    // The ring's pen width scales with the icon: 1.44 units at size 16 and 4.32 at size 48.
    painter.setPen(QPen(QColor(235, 242, 255), size * 0.09));
    painter.drawEllipse(centre, size * 0.27, size * 0.27);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 196, 64));
    painter.drawEllipse(centre, size * 0.11, size * 0.11);
    return image;
}

QImage arrow(const QColor &background, const QColor &glyph)
{
    const int size = 14;
    QImage image = canvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(0, 0, size, size), 3, 3);
    painter.setBrush(glyph);
    // A downward triangle centred in the 14-unit box: its flat top runs from x 3.5 to 10.5 at y 5,
    // and its tip is at (7, 9.5).
    const QPointF points[] = {{3.5, 5.0}, {10.5, 5.0}, {7.0, 9.5}};
    painter.drawPolygon(points, 3);
    return image;
}

QImage closeButton(const QColor &background, const QColor &glyph)
{
    const int size = 18;
    QImage image = canvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(0, 0, size, size), 4, 4);
    // The two diagonals run from 5.5 to 12.5 and cross at (9, 9), the centre of the 18-unit
    // button. Round caps soften the ends.
    painter.setPen(QPen(glyph, 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5.5, 5.5), QPointF(12.5, 12.5));
    painter.drawLine(QPointF(12.5, 5.5), QPointF(5.5, 12.5));
    return image;
}

// A one-bit corner mask: set where the window is opaque.
QImage cornerMask(bool top, bool left)
{
    const int size = CornerWidth;
    // One bit per pixel. The colour table maps bit 0 to black and bit 1 to white.
    QImage mask(size, size, QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measures from each pixel's centre to a circle of radius size centred on the mask's
            // inner corner. Example for top-left: pixel (0, 0) gives 5.5² + 5.5² = 60.5 > 36, so
            // it is cleared; pixel (5, 0) gives 0.25 + 30.25 = 30.5 ≤ 36, so it is set.
            const qreal dx = (left ? size - x : x + 1) - 0.5;
            const qreal dy = (top ? size - y : y + 1) - 0.5;
            mask.setPixel(x, y, dx * dx + dy * dy <= size * size ? 1 : 0);
        }
    }
    return mask;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // Takes exactly one argument, the output root; any other count exits with status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: dravia-chrome-art BITMAPS_FOLDER\n");
        return 2;
    }
    const QString common = QString::fromLocal8Bit(argv[1]) + "/common/";
    const QString widgets = QString::fromLocal8Bit(argv[1]) + "/widgets/";
    const QColor glyph(220, 220, 220);
    bool ok = true;
    for (const int scale : {1, 2}) {
        gScale = scale;
        // Scale 1 gives ".png" and scale 2 gives "@2x.png".
        const QString suffix = scale == 1 ? QStringLiteral(".png") : QStringLiteral("@%1x.png").arg(scale);
        // Using &= means every image is still attempted after a failure, and any failure turns the
        // exit status into 1.
        ok &= save(appIcon(16), common + "ZAV_AppIcon_Md" + suffix);
        ok &= save(appIcon(48), common + "ZAV_AppIcon_Large" + suffix);
        ok &= save(bottomCorner(true), common + "E_DialogFrameLL_NoGrip" + suffix);
        ok &= save(bottomCorner(false), common + "E_DialogFrameLR_NoGrip" + suffix);
        ok &= save(strip(8, BottomHeight, false, true), common + "E_DialogFrameBottom_NoGrip" + suffix);
        ok &= save(strip(StripWidth, 8, true, false), common + "E_DialogFrameLeft" + suffix);
        ok &= save(strip(StripWidth, 8, false, false), common + "E_DialogFrameRight" + suffix);
        ok &= save(arrow(QColor(72, 72, 72), glyph), common + "E_DrpDwnArrow_N" + suffix);
        ok &= save(arrow(QColor(92, 92, 92), Qt::white), common + "E_DrpDwnArrow_R" + suffix);
        ok &= save(arrow(QColor(40, 40, 40), Accent), common + "E_DrpDwnArrow_DN" + suffix);
        ok &= save(titlePiece(8, 0), common + "E_DialogFrameTop" + suffix);
        ok &= save(titlePiece(CornerWidth, -1), common + "E_DialogFrameUL" + suffix);
        ok &= save(titlePiece(CornerWidth, 1), common + "E_DialogFrameUR" + suffix);
        // The normal state has a fully transparent background, so only the cross shows until hover
        // or press.
        ok &= save(closeButton(QColor(0, 0, 0, 0), glyph), widgets + "E_WinClose_N" + suffix);
        ok &= save(closeButton(QColor(196, 43, 28), Qt::white), widgets + "E_WinClose_R" + suffix);
        ok &= save(closeButton(QColor(140, 30, 20), QColor(255, 220, 220)), widgets + "E_WinClose_DN" + suffix);
    }
    // The masks shape the window in its units.
    ok &= save(cornerMask(true, true), common + "E_WinFrameUL_Mask.bmp");
    // The masks are written once, outside the scale loop, at CornerWidth pixels square. save picks
    // the BMP format from the suffix.
    ok &= save(cornerMask(true, false), common + "E_WinFrameUR_Mask.bmp");
    ok &= save(cornerMask(false, true), common + "E_WinFrameLL_Mask.bmp");
    ok &= save(cornerMask(false, false), common + "E_WinFrameLR_Mask.bmp");
    return ok ? 0 : 1;
}
