/*
 * Keeps the process-wide default encoding in an atomic, so any thread may read or set it without a
 * lock, and builds decoders for either encoding. A decoder for the system code page falls back to
 * UTF-8 when Qt cannot make one.
 */
#include "localization/multibyteencoding.h"

#include "platform/localeinfo.h"

#include <atomic>

namespace tekvane_private {

namespace {

std::atomic<MultibyteEncoding> defaultEncoding{MultibyteEncoding::SystemCodePage};

} // namespace

MultibyteEncoding DefaultMultibyteEncoding()
{
    return defaultEncoding.load();
}

void SetDefaultMultibyteEncoding(MultibyteEncoding encoding)
{
    defaultEncoding.store(encoding);
}

QStringDecoder CreateMultibyteDecoder(MultibyteEncoding encoding)
{
    constexpr auto flags = QStringConverter::Flag::Stateless;
    if (encoding == MultibyteEncoding::SystemCodePage) {
        // The code set name comes from the platform; when Qt has no decoder for that name,
        // isValid() fails and UTF-8 is used instead.
        QStringDecoder system(Platform::LocaleInfo::multibyteCodeSet().constData(), flags);
        if (system.isValid())
            return system;
    }
    return QStringDecoder(QStringConverter::Utf8, flags);
}

} // namespace tekvane_private
