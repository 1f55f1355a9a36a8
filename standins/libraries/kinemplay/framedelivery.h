#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>

// Brings a bottom-up 32-bit target up to date with a rendered frame of the
// same size, where the renderer repainted: only pixels inside repainted that
// differ are copied, and the rectangles that cover them are returned (rows
// with overlapping changes share one). The rest of the frame is as it was.
QList<QRect> deliverChangedPixels(const QImage &frame, uchar *target, int targetBytesPerRow, const QRegion &repainted);
