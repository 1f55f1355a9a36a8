#include "welcome/statusnotification.h"

#include <QStringList>

StatusNotification StatusNotification::parse(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    StatusNotification status;
    if (parts.size() != 2)
        return status;
    const QString &first = parts.at(0);
    if (first == QLatin1String("organizer") || first == QLatin1String("editor")) {
        status.kind = first == QLatin1String("organizer") ? OrganizerStatus : EditorStatus;
        status.word = parts.at(1);
    } else if (first == QLatin1String("launched_organizer")) {
        status.kind = OrganizerLaunched;
    } else if (first == QLatin1String("launched_editor")) {
        status.kind = EditorLaunched;
    } else if (first == QLatin1String("force_quit_welcome_screen")) {
        status.kind = ForceQuit;
    } else {
        status.kind = Other;
    }
    return status;
}
