/*
 * Allocates zero-filled 32-bit rows stored bottom-up, and maps a row counted from the top to its
 * address in memory.
 */
#include "player/bottomupbitmap.h"

#include <limits>
#include <new>

BottomUpBitmap::BottomUpBitmap(QSize size)
    : m_size(size)
    , m_bytesPerRow(bytesPerRowFor(size.width()))
{
    if (size.width() <= 0 || size.height() <= 0)
        return;
    const qint64 bytes = qint64(m_bytesPerRow) * size.height();
    // Oversized or failed allocations leave m_bits null.
    if (bytes > std::numeric_limits<qsizetype>::max() / 2)
        return;
    m_bits.reset(new (std::nothrow) uchar[size_t(bytes)]());
}

int BottomUpBitmap::bytesPerRowFor(int width)
{
    // (32·w+31)/8 rounded down to a multiple of 4 gives 4·w, so width 10 gives 40.
    return int(((qint64(width) * 32 + 31) / 8) & ~qint64(3));
}

const uchar *BottomUpBitmap::topDownRow(int row) const
{
    if (!m_bits)
        return nullptr;
    // With height 4, row 0 starts 3·bytesPerRow into the buffer.
    return m_bits.get() + qsizetype(height() - 1 - row) * m_bytesPerRow;
}
