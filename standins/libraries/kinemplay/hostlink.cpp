/*
 * Wraps the host's service table for one player record. Each call first checks that the table and
 * the entry exist, then calls the entry with the record. Missing services fail quietly: text is
 * dropped, the size comes back empty, and blits and copies report failure. callApp and hostCopy
 * move strings across the boundary through the host's own allocator.
 */
#include "hostlink.h"

#include <cstring>

HostLink::HostLink(const TZRHostServices *services, TZRPlayerRecord *record)
    : m_services(services)
    , m_record(record)
{ }

void HostLink::trace(const QString &text) const
{
    if (has(KinemoHost::Trace))
        entry<KinemoHost::TraceFn>(KinemoHost::Trace)(m_record, (text + QLatin1Char('\n')).toUtf8().constData());
}

void HostLink::log(const QString &text) const
{
    if (has(KinemoHost::LogText))
        entry<KinemoHost::LogTextFn>(KinemoHost::LogText)(m_record, (text + QLatin1Char('\n')).toUtf8().constData(), 0);
}

// Empty when the entry is missing or returns nonzero. A zero return gives the reported width and
// height unchanged.
QSize HostLink::clientSize() const
{
    int width = 0;
    int height = 0;
    if (!has(KinemoHost::GetClientSize)
        || entry<KinemoHost::GetClientSizeFn>(KinemoHost::GetClientSize)(m_record, &width, &height) != 0)
        return {};
    return QSize(width, height);
}

bool HostLink::blit(const QRect &rect) const
{
    if (!has(KinemoHost::BlitRect))
        return false;
    return entry<KinemoHost::RectFn>(KinemoHost::BlitRect)(m_record, rect.x(), rect.y(), rect.width(), rect.height())
        == 0;
}

void HostLink::setBackgroundColor(const QColor &colour) const
{
    if (has(KinemoHost::SetBackgroundColor))
        entry<KinemoHost::ColorFn>(KinemoHost::SetBackgroundColor)(m_record, colour.red(), colour.green(),
                                                                   colour.blue());
}

void HostLink::announceMovieSize(int width, int height) const
{
    if (has(KinemoHost::MovieSizeChanged))
        entry<KinemoHost::SizeFn>(KinemoHost::MovieSizeChanged)(m_record, width, height);
}

void HostLink::setCursor(int cursor) const
{
    if (has(KinemoHost::SetCursor))
        entry<KinemoHost::CursorFn>(KinemoHost::SetCursor)(m_record, cursor);
}

// The answer is copied into a QByteArray before the host's buffer goes back through the host's
// free entry, so the result outlives that buffer.
std::optional<QByteArray> HostLink::callApp(const QByteArray &request) const
{
    if (!has(KinemoHost::CallAppFunction))
        return std::nullopt;
    char *result = nullptr;
    entry<KinemoHost::CallAppFunctionFn>(KinemoHost::CallAppFunction)(m_record, request.constData(), &result);
    if (!result)
        return std::nullopt;
    QByteArray answer(result);
    if (has(KinemoHost::Free))
        entry<KinemoHost::FreeFn>(KinemoHost::Free)(result);
    return answer;
}

// Copies size plus one bytes, the terminator included, so the host gets a C string. Returns null
// when the host has no allocator or the allocation fails.
char *HostLink::hostCopy(const QByteArray &text) const
{
    if (!has(KinemoHost::Allocate))
        return nullptr;
    auto *block = static_cast<char *>(entry<KinemoHost::AllocateFn>(KinemoHost::Allocate)(size_t(text.size()) + 1));
    if (block)
        std::memcpy(block, text.constData(), size_t(text.size()) + 1);
    return block;
}
