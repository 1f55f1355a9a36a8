#pragma once

#include <QSize>

#include <memory>

// The pixel buffer the runtime draws into: 32 bits per pixel, rows stored
// bottom-up (the first row in memory is the bottom one), each row padded to
// a multiple of 4 bytes. Zero-filled when made; a buffer that cannot be
// allocated has null bits.
class BottomUpBitmap
{
public:
    explicit BottomUpBitmap(QSize size);

    QSize size() const { return m_size; }
    int width() const { return m_size.width(); }
    int height() const { return m_size.height(); }
    int bytesPerRow() const { return m_bytesPerRow; }
    uchar *bits() const { return m_bits.get(); }
    // Pixels of row `row` counted from the top; null without bits.
    const uchar *topDownRow(int row) const;

    static int bytesPerRowFor(int width);

private:
    QSize m_size;
    int m_bytesPerRow = 0;
    std::unique_ptr<uchar[]> m_bits;
};
