/*
 * Reads the maker's web addresses from machine registry settings, each with a built-in default
 * used when the value is absent or empty. The content server value is also parsed and checked. It
 * must be a host or an http(s) address without query or fragment, and plain http is kept only for
 * this machine.
 */
#include "settings/webaddresses.h"

#include "settings/productinfo.h"
#include "settings/ptsettings.h"
#include "settings/settingslogging_p.h"

#include <QUrl>

#include <algorithm>

namespace {

QString webSetting(const char *name, const QString &fallback)
{
    PtSettingsLM settings{ProductInfo::WebSettingsPath()};
    const QString value = settings.value(QLatin1String(name)).toString();
    // An absent value reads as empty text and also gives the fallback.
    return value.isEmpty() ? fallback : value;
}

} // namespace

QString MakerWebSite()
{
    return webSetting("Site", QStringLiteral("https://www.velmor.example"));
}

namespace {

// "localhost", "::1", or a dotted address in 127.0.0.0/8; a name that merely
// begins with "127." is another machine.
bool isLoopbackHost(const QString &host)
{
    const QString lower = host.toLower();
    if (lower == QLatin1String("localhost") || lower == QLatin1String("::1") || lower == QLatin1String("[::1]"))
        return true;
    const QStringList parts = lower.split(QLatin1Char('.'));
    // "127.host.lan" splits into three parts and is refused here.
    if (parts.size() != 4 || parts.first() != QLatin1String("127"))
        return false;
    return std::all_of(parts.begin(), parts.end(), [](const QString &part) {
        bool ok = false;
        const uint value = part.toUInt(&ok);
        return ok && value <= 255 && !part.startsWith(QLatin1Char('+'));
    });
}

} // namespace

QString CommerceContentServer()
{
    const QString fallback = QStringLiteral("https://content.velmor.example");
    const QString configured = webSetting("CommerceContentServer", fallback).trimmed();
    // A blank value survives webSetting but is empty once trimmed.
    if (configured.isEmpty())
        return fallback;
    const bool hasScheme = configured.contains(QLatin1String("://"));
    // A bare host is tried as https; StrictMode refuses malformed text rather than correcting it.
    const QUrl url(hasScheme ? configured : QLatin1String("https://") + configured, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A bare host may carry a port but no path: "somehost:8080" passes, "somehost/movies" falls
    // back; a whole address may carry a path.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.hasQuery() || url.hasFragment() || (!hasScheme && !url.path().isEmpty())) {
        qCInfo(lcSettings).noquote() << QStringLiteral(
                                            "Web setting CommerceContentServer \"%1\" is neither a host name "
                                            "nor an http(s) address; using %2")
                                            .arg(configured, fallback);
        return fallback;
    }
    // The loader runs in the launcher: it comes over https, or from this machine.
    if (scheme == QLatin1String("http") && !isLoopbackHost(url.host())) {
        qCInfo(lcSettings).noquote() << QStringLiteral(
                                            "Web setting CommerceContentServer \"%1\" is plain http to another "
                                            "machine; using %2")
                                            .arg(configured, fallback);
        return fallback;
    }
    QString address = url.toString(QUrl::FullyEncoded);
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QString AccountServerHost()
{
    return webSetting("AccountServer", QStringLiteral("accounts.velmor.example"));
}

QString MakerTutorialPage()
{
    // The default follows a configured Site; MakerWebSite is read even when TutorialURL is set.
    return webSetting("TutorialURL", MakerWebSite() + QLatin1String("/go/zav_tutorials"));
}

QString InspirationBrowserDownloadUrl()
{
    return webSetting("InspirationBrowserDownload", MakerWebSite() + QLatin1String("/go/zav_inspirationbrowser"));
}
