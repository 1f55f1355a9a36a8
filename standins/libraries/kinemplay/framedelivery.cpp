/*
 * Copies a rendered frame into a bottom-up host buffer, row by row within each repainted
 * rectangle, touching only the pixels that differ. It collects rectangles covering what changed.
 * Rows are flipped: frame row y lands in target row height-1-y.
 */
#include "framedelivery.h"

#include <cstring>

namespace {

// An identical row closes the current band. Otherwise the first and last differing pixels bound
// the span that is copied. Spans that overlap the open band horizontally on consecutive rows merge
// into it. For example, row 3 differing in columns 10–20 and row 4 in columns 15–30 give one band
// covering columns 10–30 on rows 3–4. The inward scans always stop, because memcmp already found a
// difference inside the area.
void deliverArea(const QImage &frame, uchar *target, int targetBytesPerRow, const QRect &area, QList<QRect> *changed)
{
    const int height = frame.height();
    const size_t areaBytes = size_t(area.width()) * 4;
    QRect band;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *source = reinterpret_cast<const quint32 *>(frame.constScanLine(y));
        auto *destination = reinterpret_cast<quint32 *>(target + qsizetype(height - 1 - y) * targetBytesPerRow);
        if (std::memcmp(source + area.left(), destination + area.left(), areaBytes) == 0) {
            if (band.isValid())
                changed->append(band);
            band = QRect();
            continue;
        }
        int left = area.left();
        while (source[left] == destination[left])
            ++left;
        int right = area.right();
        while (source[right] == destination[right])
            --right;
        std::memcpy(destination + left, source + left, size_t(right - left + 1) * 4);
        const QRect span(left, y, right - left + 1, 1);
        if (band.isValid() && band.left() <= span.right() && span.left() <= band.right()) {
            band = band.united(span);
        } else {
            if (band.isValid())
                changed->append(band);
            band = span;
        }
    }
    if (band.isValid())
        changed->append(band);
}

} // namespace

// Clipping the region to the frame keeps every row and column index inside the frame.
QList<QRect> deliverChangedPixels(const QImage &frame, uchar *target, int targetBytesPerRow, const QRegion &repainted)
{
    QList<QRect> changed;
    for (const QRect &area : repainted.intersected(frame.rect()))
        deliverArea(frame, target, targetBytesPerRow, area, &changed);
    return changed;
}
