/*
 * Loads the window-chrome images and masks from the bitmaps folder into one object. ImageFiles and
 * MaskFiles are in the same order as the Image and Mask enums, so an enum value is both a file
 * index and a cache index. On a high-density screen an image can come from its "@2x" file and
 * carry a device pixel ratio of 2. Layout code should therefore use imageSize() instead of the
 * image's pixel size.
 */
#include "ui/launcherpixmaps.h"

#include "settings/launcherfolders.h"

#include <QGuiApplication>

// Null until start-up assigns a loaded cache; PtCustomDialog and LauncherStateButton read it
// without loading it themselves.
LauncherPixmaps *gLauncherPixmaps = nullptr;

namespace {

// The order must match the Image enum entry for entry; the static_assert below checks only the
// count.
const char *const ImageFiles[] = {
    "common/ZAV_AppIcon_Md.png",
    "common/ZAV_AppIcon_Large.png",
    "common/E_DialogFrameLL_NoGrip.png",
    "common/E_DialogFrameLR_NoGrip.png",
    "common/E_DialogFrameBottom_NoGrip.png",
    "common/E_DialogFrameLeft.png",
    "common/E_DialogFrameRight.png",
    "common/E_DrpDwnArrow_N.png",
    "common/E_DrpDwnArrow_R.png",
    "common/E_DrpDwnArrow_DN.png",
    "common/E_DialogFrameTop.png",
    "common/E_DialogFrameUL.png",
    "common/E_DialogFrameUR.png",
    "widgets/E_WinClose_N.png",
    "widgets/E_WinClose_R.png",
    "widgets/E_WinClose_DN.png",
};
static_assert(std::size(ImageFiles) == LauncherPixmaps::ImageCount);

// Same order as the Mask enum. Masks have no "@2x" variant.
const char *const MaskFiles[] = {
    "common/E_WinFrameUL_Mask.bmp",
    "common/E_WinFrameUR_Mask.bmp",
    "common/E_WinFrameLL_Mask.bmp",
    "common/E_WinFrameLR_Mask.bmp",
};
static_assert(std::size(MaskFiles) == LauncherPixmaps::MaskCount);

// When any screen is of high density, the drawing with twice the pixels
// where there is one ("name@2x.png"), at the size of the plain one; on a
// plain screen beside it Qt draws it scaled down.
QImage loadForScreens(const QString &path)
{
    // QGuiApplication::devicePixelRatio() is the highest ratio of all screens, so one high-density
    // screen is enough to prefer the finer file.
    if (qGuiApp && qGuiApp->devicePixelRatio() > 1) {
        QString finer = path;
        finer.insert(finer.lastIndexOf(QLatin1Char('.')), QLatin1String("@2x"));
        QImage image(finer);
        // With no finer file, the plain file is used at ratio 1.
        if (!image.isNull()) {
            image.setDevicePixelRatio(2);
            return image;
        }
    }
    return QImage(path);
}

} // namespace

QString LauncherPixmaps::imageFile(int index)
{
    // No bounds check here; the index must be below ImageCount.
    return QLatin1String(ImageFiles[index]);
}

QString LauncherPixmaps::maskFile(int index)
{
    return QLatin1String(MaskFiles[index]);
}

std::unique_ptr<LauncherPixmaps> LauncherPixmaps::load(QString *errorString)
{
    const QString folder = LauncherFolders::bitmapsFolder();
    std::unique_ptr<LauncherPixmaps> pixmaps(new LauncherPixmaps);
    // Returns nullptr so each failure can return it directly; the unique_ptr then frees the partly
    // filled cache.
    const auto missing = [errorString](const char *what, const QString &path) {
        if (errorString)
            *errorString = QLatin1String(what) + path;
        return nullptr;
    };
    for (int i = 0; i < ImageCount; ++i) {
        // The folder and the relative name are joined directly, with no separator added.
        const QString path = folder + imageFile(i);
        const QImage image = loadForScreens(path);
        // Stops at the first missing image, so later files are not tried and only that one path is
        // reported.
        if (image.isNull())
            return missing("Image file not found: ", path);
        // Appending in index order keeps m_images aligned with the Image enum.
        pixmaps->m_images.append(image);
    }
    for (int i = 0; i < MaskCount; ++i) {
        const QString path = folder + maskFile(i);
        // QBitmap turns the file into a one-bit image; a missing or unreadable file gives a null
        // bitmap.
        QBitmap mask(path);
        if (mask.isNull())
            return missing("Mask file not found: ", path);
        pixmaps->m_masks.append(mask);
    }
    return pixmaps;
}

const QImage &LauncherPixmaps::image(int index) const
{
    Q_ASSERT(index >= 0 && index < m_images.size());
    return m_images.at(index);
}

QSize LauncherPixmaps::imageSize(int index) const
{
    // The pixel size divided by the ratio: a 64x64 image at ratio 2 lays out as 32x32.
    return image(index).deviceIndependentSize().toSize();
}

const QBitmap &LauncherPixmaps::mask(int index) const
{
    Q_ASSERT(index >= 0 && index < m_masks.size());
    return m_masks.at(index);
}
