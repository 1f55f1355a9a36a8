// Files dropped on the Welcome Screen open as they would from the command
// line: on the EDIT tile in the Editor, on ORGANIZE in the Organizer, and
// anywhere else by the start-up choice (the Editor when that is the
// Welcome Screen). Only a drag of image files is taken.
#include "welcome/welcomewidget.h"

#include "messaging/component/openfilesscript.h"
#include "settings/startupapp.h"
#include "ui/launchhelpers.h"
#include "welcome/welcomekinemocontainer.h"
#include "welcome/welcomelogging_p.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>

namespace {

// The image files a drag carries, as whole paths; empty when it carries
// anything else as well.
QList<QString> draggedImages(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    const QMimeDatabase types;
    QList<QString> files;
    for (const QUrl &url : data->urls()) {
        const QFileInfo file(url.toLocalFile());
        if (!url.isLocalFile() || !file.isFile()
            || !types.mimeTypeForFile(file).name().startsWith(QLatin1String("image/")))
            return {};
        files.append(file.absoluteFilePath());
    }
    return files;
}

// Where the movie hears that nothing is dragged over it any more.
const QPointF outsideTheMovie(-1, -1);

} // namespace

void WelcomeWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (draggedImages(event->mimeData()).isEmpty())
        return;
    event->acceptProposedAction();
    showDropTargetAt(container->mapFrom(this, event->position()));
}

void WelcomeWidget::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
    showDropTargetAt(container->mapFrom(this, event->position()));
}

void WelcomeWidget::dragLeaveEvent(QDragLeaveEvent *)
{
    showDropTargetAt(outsideTheMovie);
}

void WelcomeWidget::dropEvent(QDropEvent *event)
{
    const QList<QString> files = draggedImages(event->mimeData());
    showDropTargetAt(container->mapFrom(this, event->position()));
    const QString tile = dropTile;
    showDropTargetAt(outsideTheMovie);
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    openDroppedFiles(files, tile);
}

void WelcomeWidget::slotDropTargetChanged(QString tile)
{
    dropTile = tile;
}

void WelcomeWidget::showDropTargetAt(QPointF inMovie)
{
    callMovie("WelcomeScreen_DragFilesOver", {qRound(inMovie.x()), qRound(inMovie.y())});
}

void WelcomeWidget::openDroppedFiles(const QList<QString> &files, const QString &tile)
{
    uint32_t preferred = StartupWelcomeScreen;
    ReadStartupApp(&preferred);
    const bool organizer = tile == QLatin1String("organize") || (tile.isEmpty() && preferred == StartupOrganizer);
    const SuiteApplication application = organizer ? SuiteApplication::Organizer : SuiteApplication::Editor;
    qCInfo(lcWelcome).noquote() << QStringLiteral("WelcomeWidget: %1 files dropped for the %2")
                                       .arg(files.size())
                                       .arg(organizer ? QLatin1String("Organizer") : QLatin1String("Editor"));
    const bool running = applications->isRunning(application);
    if (!applications->send(application, OpenFilesScript(organizer, files))) {
        ShowLaunchError(parentWidget(), application);
        return;
    }
    applications->flushOutgoing();
    if (running)
        applications->bringToFront(application);
}
