#pragma once

#include <QBitmap>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>

// The process-wide cache of the window-chrome images and masks, loaded from
// the bitmaps folder when it is constructed.
class LauncherPixmaps
{
public:
    enum Image {
        AppIconMedium,
        AppIconLarge,
        FrameLowerLeft,
        FrameLowerRight,
        FrameBottom,
        FrameLeft,
        FrameRight,
        DropDownNormal,
        DropDownHover,
        DropDownPressed,
        FrameTop,
        FrameUpperLeft,
        FrameUpperRight,
        CloseNormal,
        CloseHover,
        ClosePressed,
        ImageCount
    };
    enum Mask { MaskUpperLeft, MaskUpperRight, MaskLowerLeft, MaskLowerRight, MaskCount };

    // Loads every image, then every mask, in index order. Null at the first
    // that is missing, with *errorString naming the file.
    static std::unique_ptr<LauncherPixmaps> load(QString *errorString = nullptr);

    static QString imageFile(int index);
    static QString maskFile(int index);

    // An index out of range is a caller error. Where a screen is of high
    // density an image may have more pixels than units: lay it out by
    // imageSize().
    const QImage &image(int index) const;
    QSize imageSize(int index) const;
    const QBitmap &mask(int index) const;

private:
    LauncherPixmaps() = default;

    QList<QImage> m_images;
    QList<QBitmap> m_masks;
};

// The cache, created by start-up and deleted at its end.
extern LauncherPixmaps *gLauncherPixmaps;
