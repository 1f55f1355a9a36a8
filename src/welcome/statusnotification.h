#pragma once

#include <QString>

// A status text an application sends the launcher while it starts, such as
// "editor:Loading" or "launched_editor:ready".
struct StatusNotification
{
    enum Kind {
        Ignored,          // not two parts separated by one colon
        OrganizerStatus,  // "organizer:<word>"
        EditorStatus,     // "editor:<word>"
        OrganizerLaunched,
        EditorLaunched,
        ForceQuit,        // "force_quit_welcome_screen:…"
        Other,            // any other first word
    };
    Kind kind = Ignored;
    QString word; // the status word of OrganizerStatus and EditorStatus

    static StatusNotification parse(const QString &text);
};
