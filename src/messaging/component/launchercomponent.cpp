/*
 * Dispatches the three script functions the launcher offers, by property id. "tester" answers a
 * fixed string, while the membership event and the notification pass their first argument on to
 * the LauncherNotifications instance. The one exception is the notification "editor:bringToFront",
 * which brings the launcher to the front instead. Any other id records an unknown-function error
 * and returns that code.
 */
#include "messaging/component/launchercomponent.h"

#include "messaging/component/launchernotifications.h"

namespace ScObjects::Confluo {

namespace {

const RaVuve::PropertyID Tester = RaVuve::fourCC("test");
const RaVuve::PropertyID MembershipEvent = RaVuve::fourCC("kDMS");
const RaVuve::PropertyID Notification = RaVuve::fourCC("resp");

// A call without arguments passes an empty string rather than failing.
QString firstArgument(const QList<RaVuve::Variant> &arguments)
{
    return arguments.isEmpty() ? QString() : arguments.first().toString();
}

} // namespace

LauncherComponent::LauncherComponent()
    : LiveComponent({{QStringLiteral("tester"), Tester, RaVuve::Method, QStringLiteral("temp:String")},
                     {QStringLiteral("DMSUserEventNotify"), MembershipEvent, RaVuve::Method, QString()},
                     {QStringLiteral("notification"), Notification, RaVuve::Method, QStringLiteral("temp:String")}})
{ }

int LauncherComponent::call(RaVuve::PropertyID id, const QList<RaVuve::Variant> &arguments, RaVuve::Variant *result)
{
    LauncherNotifications *notifications = LauncherNotifications::instance();
    if (id == Tester) {
        result->setString(QStringLiteral("response('YAHOOO!');"));
        return RaVuve::NoError;
    }
    if (id == MembershipEvent) {
        // Without a notifications instance the call still answers NoError, so the script sees
        // success while the event is dropped.
        if (notifications)
            notifications->membershipEvent(firstArgument(arguments));
        return RaVuve::NoError;
    }
    if (id == Notification) {
        const QString text = firstArgument(arguments);
        if (!notifications)
            return RaVuve::NoError;
        // The one notification the component answers itself.
        if (text == QLatin1String("editor:bringToFront"))
            notifications->bringLauncherToFront();
        else
            notifications->notification(text);
        return RaVuve::NoError;
    }
    setError(RaVuve::UnknownProperty, id, QStringLiteral("unknown function"), RaVuve::PendingError::Replace);
    return RaVuve::UnknownProperty;
}

} // namespace ScObjects::Confluo
