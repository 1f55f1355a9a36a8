#pragma once

#include "welcome/suiteapplications.h"

#include <QString>

// The requests the Welcome Screen issues by number: scripts for the Editor
// or the Organizer, web pages, or nothing.
enum LaunchCode {
    LaunchTutorial = 1,
    LaunchNothing = 2,
    LaunchOrganize = 3,
    LaunchQuickEdit = 4,
    LaunchFullEdit = 5,
    LaunchCreate = 6,
    LaunchGenericQuickEdit = 7,
    LaunchNothingElse = 8,
    LaunchMakerSite = 9,
    LaunchShare = 10,
    LaunchSyncIntro = 11,
};

struct LaunchAction
{
    enum Kind { None, Script, WebPage } kind = None;
    SuiteApplication application = SuiteApplication::Editor;
    QString script;
    // Organizer requests that must leave before the caller goes on.
    bool flush = false;
    QString url;
};

// What a code does; codes outside the table do nothing.
LaunchAction LaunchActionFor(int code);

// The code of a movie action such as "idTutorial" (compared exactly), 0 for
// any other text.
int LaunchCodeForAction(const QString &action);

// The tutorial page and the maker's site: the localized address when the
// dictionary has one, else the configured page.
QString TutorialUrl();
QString MakerUrl();
