#pragma once

#include "player/kinemoabi.h"

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// One player's way back to the host: the host service table and the
// player's record, with the services the runtime uses.
class HostLink
{
public:
    HostLink(const TZRHostServices *services, TZRPlayerRecord *record);

    // A diagnostic line (a line feed is added).
    void trace(const QString &text) const;
    void log(const QString &text) const;
    // The host's client area in its window's units; empty when it does not
    // say. The render target holds pixels: on a high-density screen more.
    QSize clientSize() const;
    // Asks the host to show a rectangle of the render target, in its
    // pixels; true when the host accepted it.
    bool blit(const QRect &rect) const;
    void setBackgroundColor(const QColor &colour) const;
    void announceMovieSize(int width, int height) const;
    void setCursor(int cursor) const;
    // Calls a host function with an invoke document; the host's answer when
    // it gave one.
    std::optional<QByteArray> callApp(const QByteArray &request) const;
    // A NUL-terminated copy in memory the host can free (host entry 1).
    char *hostCopy(const QByteArray &text) const;

private:
    template<typename Fn> Fn entry(int index) const { return kinemoEntry<Fn>(m_services->entries[index]); }
    bool has(int index) const { return m_services && m_services->entries[index]; }

    const TZRHostServices *m_services;
    TZRPlayerRecord *m_record;
};
