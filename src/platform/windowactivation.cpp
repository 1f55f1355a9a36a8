/*
 * Feeds an activation token into this process's next window activation, and makes one for another
 * process: on Wayland from the compositor, on X11 as a startup id carrying the X server time of
 * the user's last input.
 */
#include "platform/windowactivation.h"

#include "platform/debugoutput.h"
#include "platform/process.h"
#include "platform/waylandactivationtoken.h"

#include <QAtomicInt>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <qpa/qplatformnativeinterface.h>

namespace Platform {

void ActivateWithToken(QWidget *window, const QByteArray &token)
{
    if (token.isEmpty())
        return;
    qCInfo(lcPlatform).noquote() << QStringLiteral("activating a window with a token of %1 bytes").arg(token.size());
    if (IsWaylandClient()) {
        // Nothing more is done on Wayland; the variable takes effect when the window next asks to
        // be activated.
        qputenv("XDG_ACTIVATION_TOKEN", token);
        return;
    }
    const qsizetype stamp = token.lastIndexOf("_TIME");
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || stamp < 0 || !native)
        return;
    bool ok = false;
    // For a token ending in "_TIME4567" the time is 4567; text that is not a number leaves ok
    // false and nothing is set.
    const uint32_t time = token.mid(stamp + 5).toUInt(&ok);
    using SetAppTime = void (*)(QScreen *, uint32_t);
    const auto setAppTime = reinterpret_cast<SetAppTime>(native->nativeResourceFunctionForScreen("setapptime"));
    if (ok && setAppTime && window->screen())
        setAppTime(window->screen(), time);
}

QByteArray TokenForHandOver()
{
    // On Wayland only the compositor issues tokens.
    if (IsWaylandClient())
        return RequestWaylandActivationToken();
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    QScreen *screen = QGuiApplication::primaryScreen();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !native || !screen)
        return {};
    // The X server time of the last key or button the user pressed here.
    const auto userTime = quint32(quintptr(native->nativeResourceForScreen("appusertime", screen)));
    // Zero means no input was recorded, so there is no time to hand on.
    if (userTime == 0)
        return {};
    static QAtomicInt handedOver;
    // The counter starts at 1 and keeps tokens from one process apart: prefix, pid, count, then
    // _TIME and the time.
    return QByteArray("dravia-") + QByteArray::number(Process::self().pid) + '-'
        + QByteArray::number(handedOver.fetchAndAddRelaxed(1) + 1) + "_TIME" + QByteArray::number(userTime);
}

} // namespace Platform
