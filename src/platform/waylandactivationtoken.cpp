#include "platform/waylandactivationtoken.h"

#include "platform/debugoutput.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <poll.h>
#include <wayland-client.h>
#include <xdg-activation-v1-client-protocol.h>

namespace Platform {

namespace {

// A compositor that does not answer within this keeps the user waiting
// no longer: the other application then comes forward without a token.
constexpr int answerWaitMs = 500;

struct Globals
{
    uint32_t activationName = 0;
    bool hasSeat = false;
};

void onGlobal(void *data, wl_registry *, uint32_t name, const char *interface, uint32_t)
{
    auto *globals = static_cast<Globals *>(data);
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
        globals->activationName = name;
    else if (std::strcmp(interface, wl_seat_interface.name) == 0)
        globals->hasSeat = true;
}

void onGlobalRemoved(void *, wl_registry *, uint32_t)
{ }

const wl_registry_listener registryListener = {onGlobal, onGlobalRemoved};

void onSynced(void *data, wl_callback *, uint32_t)
{
    *static_cast<bool *>(data) = true;
}

const wl_callback_listener syncListener = {onSynced};

void onToken(void *data, xdg_activation_token_v1 *, const char *token)
{
    *static_cast<QByteArray *>(data) = token;
}

const xdg_activation_token_v1_listener tokenListener = {onToken};

// Sends what is queued for the compositor; false when the deadline passes
// while the connection's buffer is full, or the connection failed.
bool flushWithin(wl_display *display, const QDeadlineTimer &deadline)
{
    while (wl_display_flush(display) < 0) {
        if (errno != EAGAIN)
            return false;
        pollfd writable{wl_display_get_fd(display), POLLOUT, 0};
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0 || (::poll(&writable, 1, int(remaining)) < 0 && errno != EINTR))
            return false;
    }
    return true;
}

// Reads and dispatches events of `queue` only until `done` holds; false on
// a connection error or when the deadline passes first. Follows
// libwayland's prepare/read protocol, so Qt's threads reading the same
// connection get their events as usual.
bool dispatchUntil(wl_display *display, wl_event_queue *queue, const std::function<bool()> &done,
                   const QDeadlineTimer &deadline)
{
    while (!done()) {
        while (wl_display_prepare_read_queue(display, queue) != 0) {
            if (wl_display_dispatch_queue_pending(display, queue) < 0)
                return false;
            if (done())
                return true;
        }
        if (!flushWithin(display, deadline)) {
            wl_display_cancel_read(display);
            return false;
        }
        pollfd readable{wl_display_get_fd(display), POLLIN, 0};
        int ready = 0;
        do {
            const qint64 remaining = deadline.remainingTime();
            ready = remaining > 0 ? ::poll(&readable, 1, int(remaining)) : 0;
        } while (ready < 0 && errno == EINTR);
        if (ready <= 0) {
            wl_display_cancel_read(display);
            return false;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_queue_pending(display, queue) < 0)
            return false;
    }
    return true;
}

// Our objects on Qt's connection, made once: a registry cannot be destroyed
// on the compositor's side, so one per request would pile up.
struct ActivationConnection
{
    wl_display *display = nullptr;
    wl_event_queue *queue = nullptr;
    wl_display *wrapper = nullptr;
    wl_registry *registry = nullptr;
    Globals globals;
    xdg_activation_v1 *activation = nullptr;
    bool listed = false;

    explicit ActivationConnection(wl_display *qtDisplay)
        : display(qtDisplay)
        , queue(wl_display_create_queue(qtDisplay))
        , wrapper(static_cast<wl_display *>(wl_proxy_create_wrapper(qtDisplay)))
    {
        wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapper), queue);
        registry = wl_display_get_registry(wrapper);
        wl_registry_add_listener(registry, &registryListener, &globals);
    }

    // The globals, listed once; the activation interface bound when there.
    bool list(const QDeadlineTimer &deadline)
    {
        if (listed)
            return true;
        bool synced = false;
        wl_callback *sync = wl_display_sync(wrapper);
        wl_callback_add_listener(sync, &syncListener, &synced);
        listed = dispatchUntil(
            display, queue, [&synced] { return synced; }, deadline);
        wl_callback_destroy(sync);
        if (listed && globals.activationName != 0)
            activation = static_cast<xdg_activation_v1 *>(
                wl_registry_bind(registry, globals.activationName, &xdg_activation_v1_interface, 1));
        return listed;
    }
};

} // namespace

bool IsWaylandClient()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QByteArray RequestWaylandActivationToken()
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (!IsWaylandClient() || !native)
        return {};
    auto *display = static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display"));
    if (!display)
        return {};
    const QDeadlineTimer deadline(answerWaitMs);
    // Qt's connection lives as long as the application; so do our objects
    // on it.
    static auto *const connection = new ActivationConnection(display);
    if (!connection->list(deadline) || !connection->activation)
        return {};

    QByteArray token;
    xdg_activation_token_v1 *request = xdg_activation_v1_get_activation_token(connection->activation);
    xdg_activation_token_v1_add_listener(request, &tokenListener, &token);
    // Qt asks its first seat for these without checking that there is one,
    // so only where the compositor has a seat at all.
    if (connection->globals.hasSeat) {
        auto *seat = static_cast<wl_seat *>(native->nativeResourceForIntegration("wl_seat"));
        const auto serial = uint32_t(quintptr(native->nativeResourceForIntegration("serial")));
        if (seat && serial != 0)
            xdg_activation_token_v1_set_serial(request, serial, seat);
    }
    if (QWindow *focused = QGuiApplication::focusWindow(); focused && focused->handle()) {
        if (auto *surface = static_cast<wl_surface *>(native->nativeResourceForWindow("surface", focused)))
            xdg_activation_token_v1_set_surface(request, surface);
    }
    xdg_activation_token_v1_commit(request);
    if (!dispatchUntil(
            display, connection->queue, [&token] { return !token.isEmpty(); }, deadline))
        qCInfo(lcPlatform) << "the compositor gave no activation token in time";
    // An answer that comes later finds the request gone and is dropped.
    xdg_activation_token_v1_destroy(request);
    flushWithin(display, deadline);
    return token;
}

} // namespace Platform
