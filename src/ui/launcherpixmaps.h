#pragma once

#include <QBitmap>
#include <QImage>
#include <QList>
#include <QString>

// Thrown when a chrome image or mask is missing; the text names the file.
class LauncherPixmapsException
{
public:
    explicit LauncherPixmapsException(const QString &message)
        : m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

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

    // Loads every image, then every mask, in index order; throws
    // LauncherPixmapsException at the first that is missing.
    LauncherPixmaps();

    static QString imageFile(int index);
    static QString maskFile(int index);

    // An index out of range is a caller error.
    const QImage &image(int index) const;
    const QBitmap &mask(int index) const;

private:
    QList<QImage> m_images;
    QList<QBitmap> m_masks;
};

// The cache, created by start-up and deleted at its end.
extern LauncherPixmaps *gLauncherPixmaps;
