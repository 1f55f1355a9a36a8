#pragma once

#include <QImage>
#include <QList>
#include <QRect>

// Brings a bottom-up 32-bit target up to date with a rendered frame of the
// same size: only pixels that differ are copied, and the rectangles that
// cover them are returned (rows with overlapping changes share one).
QList<QRect> deliverChangedPixels(const QImage &frame, uchar *target, int targetBytesPerRow);
