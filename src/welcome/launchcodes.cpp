/*
 * Translates between the movie's action names, the launch codes and what each code does. A code
 * becomes a script for the Editor or the Organizer, or a web page. The tutorial and maker pages
 * take a localized address when one exists.
 */
#include "welcome/launchcodes.h"

#include "localization/zstringlookup.h"
#include "settings/webaddresses.h"

namespace {

// The keys carry no default text; without a translation the lookup gives the
// key back, which is no address.
QString localizedUrl(const char *zstring, const QString &fallback)
{
    const QString text = ZStringToQString(zstring);
    // An untranslated key comes back starting with "$$$/", and an empty translation is no address
    // either; both give the configured page.
    return text.startsWith(QLatin1String("$$$/")) || text.isEmpty() ? fallback : text;
}

} // namespace

QString TutorialUrl()
{
    return localizedUrl("$$$/LauncherWindow/TutorialURL", MakerTutorialPage());
}

QString MakerUrl()
{
    return localizedUrl("$$$/LauncherWindow/VelmorURL", MakerWebSite());
}

LaunchAction LaunchActionFor(int code)
{
    struct Row
    {
        int code;
        SuiteApplication application;
        const char *script;
        bool flush;
    };
    // Codes found neither here nor among the web pages, such as LaunchNothing (2) and
    // LaunchNothingElse (8), keep kind None.
    static const Row scripts[] = {
        {LaunchOrganize, SuiteApplication::Organizer, "open('organizeTab', 'requestFromWS');", false},
        {LaunchQuickEdit, SuiteApplication::Editor, "new_file('quick');", false},
        {LaunchFullEdit, SuiteApplication::Editor, "new_file('full');", false},
        {LaunchCreate, SuiteApplication::Organizer, "open('createTab', 'requestFromWS');", true},
        {LaunchGenericQuickEdit, SuiteApplication::Editor, "new_file('quick','generic');", false},
        {LaunchShare, SuiteApplication::Organizer, "open('shareTab', 'requestFromWS');", true},
        {LaunchSyncIntro, SuiteApplication::Organizer, "launchSyncIntro('');", true},
    };
    LaunchAction action;
    // The two web-page codes are settled before the table, since they carry an address, not a
    // script.
    if (code == LaunchTutorial || code == LaunchMakerSite) {
        action.kind = LaunchAction::WebPage;
        action.url = code == LaunchTutorial ? TutorialUrl() : MakerUrl();
        return action;
    }
    // The loop does not stop at a match. With each code listed once, at most one row fills the
    // action.
    for (const Row &row : scripts) {
        if (row.code != code)
            continue;
        action.kind = LaunchAction::Script;
        action.application = row.application;
        action.script = QLatin1String(row.script);
        // True only for the Create, Share and SyncIntro rows.
        action.flush = row.flush;
    }
    return action;
}

int LaunchCodeForAction(const QString &action)
{
    // LaunchSyncIntro has no action name here, so it is reached only by its number.
    static const struct
    {
        const char *action;
        int code;
    } actions[] = {
        {"idTutorial", LaunchTutorial},      {"idBrowseCatalog", LaunchOrganize},
        {"idQuickFixMode", LaunchQuickEdit}, {"idAdvancedEditingMode", LaunchFullEdit},
        {"idNewCreation", LaunchCreate},     {"idNewBlankFile", LaunchGenericQuickEdit},
        {"idVelmor", LaunchMakerSite},       {"idShare", LaunchShare},
    };
    for (const auto &row : actions) {
        if (action == QLatin1String(row.action))
            return row.code;
    }
    // 0 is no LaunchCode, so LaunchActionFor(0) gives an action of kind None.
    return 0;
}
