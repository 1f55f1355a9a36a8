/*
 * Maps the Editor and the Organizer to their status words and movie function names, and parses a
 * launch status text into its kind, application and status word.
 */
#include "welcome/statusnotification.h"

#include <QStringList>

namespace {

// The Editor is tried first, but the two applications' words differ, so the order does not change
// the result.
const SuiteApplication LaunchedApplications[] = {SuiteApplication::Editor, SuiteApplication::Organizer};

} // namespace

const LaunchNames &LaunchNamesOf(SuiteApplication application)
{
    static const LaunchNames editor{"editor", "launched_editor", "WelcomeScreen_EditorSplashStatus",
                                    "WSHostSetEditorLaunching"};
    static const LaunchNames organizer{"organizer", "launched_organizer", "WelcomeScreen_OrganizerSplashStatus",
                                       "WSHostSetOrganizerLaunching"};
    // Any application other than the Organizer gets the Editor's names.
    return application == SuiteApplication::Organizer ? organizer : editor;
}

StatusNotification StatusNotification::parse(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    StatusNotification status;
    // Exactly one colon is required: "editor:a:b" splits into three parts and stays Ignored.
    if (parts.size() != 2)
        return status;
    const QString &first = parts.at(0);
    for (const SuiteApplication application : LaunchedApplications) {
        const LaunchNames &names = LaunchNamesOf(application);
        // application is overwritten on each try, so an Other or ForceQuit result carries the last
        // one tried, the Organizer.
        status.application = application;
        if (first == QLatin1String(names.statusWord)) {
            status.kind = SplashStatus;
            status.word = parts.at(1);
            return status;
        }
        if (first == QLatin1String(names.launchedWord)) {
            status.kind = Launched;
            return status;
        }
    }
    status.kind = first == QLatin1String("force_quit_welcome_screen") ? ForceQuit : Other;
    return status;
}
