/*
 * Maps a specifier to a role by the application name in front of it.
 */
#include "suiterole.h"

SuiteRole SuiteRole::fromSpecifier(const QString &specifier)
{
    // Keeps the text before the first '-' and then before the first '_'; for example
    // "ZavEditor_2-9.0" gives "zaveditor".
    const QString application = specifier.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
    if (application == QLatin1String("zaveditor"))
        return {Editor, QStringLiteral("Editor"), QStringLiteral("editor")};
    if (application == QLatin1String("zavorganizer"))
        return {Organizer, QStringLiteral("Organizer"), QStringLiteral("organizer")};
    if (application == QLatin1String("draviasyncagent"))
        return {SyncAgent, QStringLiteral("Sync agent"), QString()};
    if (application == QLatin1String("kinetradravia"))
        return {VideoProduct, QStringLiteral("Video"), QString()};
    // For any other specifier, the whole specifier is used as the display name.
    return {Other, specifier, QString()};
}
