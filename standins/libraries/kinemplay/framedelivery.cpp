#include "framedelivery.h"

#include <cstring>

QList<QRect> deliverChangedPixels(const QImage &frame, uchar *target, int targetBytesPerRow)
{
    QList<QRect> changed;
    const int width = frame.width();
    const int height = frame.height();
    const size_t rowBytes = size_t(width) * 4;
    QRect band;
    for (int y = 0; y < height; ++y) {
        const auto *source = reinterpret_cast<const quint32 *>(frame.constScanLine(y));
        auto *destination = reinterpret_cast<quint32 *>(target + qsizetype(height - 1 - y) * targetBytesPerRow);
        if (std::memcmp(source, destination, rowBytes) == 0) {
            if (band.isValid())
                changed.append(band);
            band = QRect();
            continue;
        }
        int left = 0;
        while (source[left] == destination[left])
            ++left;
        int right = width - 1;
        while (source[right] == destination[right])
            --right;
        std::memcpy(destination + left, source + left, size_t(right - left + 1) * 4);
        const QRect span(left, y, right - left + 1, 1);
        if (band.isValid() && band.left() <= span.right() && span.left() <= band.right()) {
            band = band.united(span);
        } else {
            if (band.isValid())
                changed.append(band);
            band = span;
        }
    }
    if (band.isValid())
        changed.append(band);
    return changed;
}
