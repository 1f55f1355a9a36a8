/*
 * Builds the ordered list of movie function calls sent to the Welcome movie at start: splash
 * texts, server hosts, client id, optional account info, locale, startup-app and button strings,
 * launch number, launch event and dynamic content. Localized texts come through z-string lookup.
 * Two calls depend on the account: account info is sent only when membership is enabled, and
 * cached membership only when remember-me is set.
 */
#include "welcome/startupbatch.h"

#include "localization/zstringlookup.h"
#include "settings/productinfo.h"
#include "welcome/accountcache.h"

namespace {

QVariant z(const char *zstring)
{
    return ZStringToQString(zstring);
}

QString quickLaunchMode(int quickLaunchApp)
{
    switch (quickLaunchApp) {
    case 1:
        return QStringLiteral("ORG");
    case 2:
        return QStringLiteral("EDIT");
    default:
        return QString();
    }
}

QString trueOrFalse(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// Sent at start and in answer to a client's sign-in, always these six:
// remember-me ("true"/"false"), what signs the user in again without a
// password (user name, ticket vector, user id), then the membership the
// movie shows (type, duration).
QList<QVariant> AccountInfoArguments(const AccountCache &account)
{
    return {trueOrFalse(account.rememberMe()), account.userName(),          account.ticketVector(), account.userId(),
            account.membershipType(),          account.membershipDuration()};
}

QList<HostCall> StartupBatch(const StartupBatchInput &input, const AccountCache &account)
{
    // In the splash call the version text fills %1 with the fixed product version, and
    // membershipDisabled goes in sixth place as a boolean.
    QList<HostCall> calls;
    // The fifth value has no use; the movie takes an empty text there.
    calls.append({"WelcomeScreenHost_setSplashScreenParams",
                  {input.credits,
                   ZStringToQString("$$$/WelcomeWidget/VersionSpecifier=Version %1")
                       .arg(QLatin1String(ProductInfo::FixedVersion)),
                   z("$$$/WelcomeWidget/WelcomeTo=WELCOME TO"), input.edition, QString(), input.membershipDisabled,
                   z("$$$/WelcomeWidget/launchingOrg=Launching Velmor Dravia 9 Organizer..."),
                   z("$$$/WelcomeWidget/launchingEditor=Launching Velmor Ombrex Dravia...")}});
    // The server hosts and the last account-creation attempt come from the account cache, not from
    // input.
    calls.append({"WelcomeScreenHost_setTibboServerURL", {account.accountServerHost()}});
    calls.append({"WelcomeScreenHost_setKelvoServerURL", {account.commerceServerHost()}});
    calls.append({"WS_setLastAccountCreateAttemptDate", {account.lastAccountCreateAttemptDate()}});
    // The client id is sent exactly as input holds it; no fallback is applied here.
    calls.append({"setClientId", {input.clientId}});
    // When membership is disabled the movie receives no user name, ticket or user id at all.
    if (!input.membershipDisabled)
        calls.append({"WelcomScreenHost_setAccountInfo", AccountInfoArguments(account)});
    // The platform argument is always the text "win".
    calls.append({"WelcomScreenHost_setLocaleString", {input.locale, QStringLiteral("win")}});
    calls.append(
        {"WelcomScreenHost_setStartupAppStrings",
         {z("$$$/LauncherWindow/StartUpWithX=Start up with"), z("$$$/LauncherWindow/OrganizerMode=Dravia Organizer"),
          z("$$$/LauncherWindow/EditingMode=Ombrex Dravia Editor"),
          z("$$$/LauncherWindow/WelcomeMode=Welcome Screen")}});
    calls.append({"WelcomScreenHost_setStartupApp", {input.startupApp}});
    calls.append(
        {"WelcomScreenHost_setLaunchButtonStrings",
         {z("$$$/LauncherWindow/LaunchButtonOrganize=ORGANIZE"), z("$$$/LauncherWindow/LaunchButtonEdit=EDIT"),
          z("$$$/LauncherWindow/LaunchButtonCreate=Create"), z("$$$/LauncherWindow/LaunchButtonShare=Share")}});
    calls.append(
        {"WelcomScreenHost_setMiniWelcomeScreenStrings",
         {z("$$$/LauncherWindow/MiniWS1=Welcome to Velmor Ombrex Dravia 6"),
          z("$$$/LauncherWindow/MiniWS2=Bring out the best in your photos! Creatively edit, quickly organize, and "
            "easily share your photos."),
          z("$$$/LauncherWindow/MiniWSBullet1=Take advantage of new editing and retouching capabilities"),
          z("$$$/LauncherWindow/MiniWSBullet2=Save time with a new streamlined design"),
          z("$$$/LauncherWindow/MiniWSBullet3=Make fun, unique photo creations"),
          z("$$$/LauncherWindow/MiniWSBullet4=Easily share on the web, mobile phones and more")}});
    // The launch number precedes the launch event, which carries the locale and the quick-launch
    // mode; quickLaunchApp 2, for example, logs "EDIT".
    calls.append({"WSHostSetLaunchNumber", {input.launchCount}});
    // The first two values and the last one carry nothing in this version.
    calls.append({"logWSLaunchEvent", {false, false, input.locale, quickLaunchMode(input.quickLaunchApp), QString()}});
    calls.append({"WelcomScreenHost_setDynamicContentFileList", {input.dynamicContent}});
    // Cached membership is sent only for a remembered account, after the dynamic content list, and
    // repeats the type and duration that account info carries.
    if (account.rememberMe())
        calls.append({"WelcomScreenHost_setUserCachedInfo", {account.membershipType(), account.membershipDuration()}});
    return calls;
}
