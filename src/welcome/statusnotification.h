#pragma once

#include "settings/suiteapplication.h"

#include <QString>

// How the Editor and the Organizer are named where they start: in the
// status texts they send, and in the Welcome movie's functions that show
// their start.
struct LaunchNames
{
    const char *statusWord;           // "editor" of "editor:Loading"
    const char *launchedWord;         // "launched_editor"
    const char *splashStatusFunction; // "WelcomeScreen_EditorSplashStatus"
    const char *launchingFunction;    // "WSHostSetEditorLaunching"
};
// The names of the Editor or the Organizer.
const LaunchNames &LaunchNamesOf(SuiteApplication application);

// A status text an application sends the launcher while it starts, such as
// "editor:Loading" or "launched_editor:ready".
struct StatusNotification
{
    enum Kind {
        Ignored,      // not two parts separated by one colon
        SplashStatus, // "editor:<word>", "organizer:<word>"
        Launched,     // "launched_editor:…", "launched_organizer:…"
        ForceQuit,    // "force_quit_welcome_screen:…"
        Other,        // any other first word
    };
    Kind kind = Ignored;
    // The Editor or the Organizer, of SplashStatus and Launched.
    SuiteApplication application = SuiteApplication::Editor;
    QString word; // the status word of SplashStatus

    static StatusNotification parse(const QString &text);
};
