#pragma once

#include <QImage>

// 2 × 2 blocks of pixels that are not of one colour in `area` of `image`:
// a picture drawn at 1× and scaled up to 2× has none.
inline int FinerBlocks(const QImage &image, QRect area = {})
{
    if (area.isNull())
        area = image.rect();
    area &= image.rect();
    int count = 0;
    for (int y = area.top(); y + 1 <= area.bottom(); y += 2) {
        for (int x = area.left(); x + 1 <= area.right(); x += 2) {
            const QRgb first = image.pixel(x, y);
            count += image.pixel(x + 1, y) != first || image.pixel(x, y + 1) != first
                || image.pixel(x + 1, y + 1) != first;
        }
    }
    return count;
}
