/*
 * Reads a C file stream into memory in 64 KiB chunks, up to a byte limit.
 */
#include "localization/tekvanestreams.h"

namespace tekvane {

bool basic_ifstream<char>::readAll(qint64 limit, QByteArray *bytes, bool *truncated)
{
    bytes->clear();
    *truncated = false;
    char chunk[64 * 1024];
    while (bytes->size() < limit) {
        const size_t wanted = size_t(qMin<qint64>(sizeof chunk, limit - bytes->size()));
        const size_t got = std::fread(chunk, 1, wanted, m_file);
        bytes->append(chunk, qsizetype(got));
        // A short read means end of file or an error, and ferror tells the two apart.
        if (got < wanted)
            return !std::ferror(m_file);
    }
    // Anything left past the limit is cut off.
    const int next = std::fgetc(m_file);
    *truncated = next != EOF;
    return !std::ferror(m_file);
}

} // namespace tekvane
