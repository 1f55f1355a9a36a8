/*
 * Publishes this process's windows in a table file that other processes read, and brings a window
 * forward when one asks through the request mailslot. publish and withdraw keep the map from id to
 * window. Each change to it, a title change or a destroyed window rewrites the whole table.
 * readRequests drains the mailslot and hands each known id and its token to bringForward.
 */
#include "platform/windowpublisher.h"

#include "platform/atomicfile.h"
#include "platform/debugoutput.h"
#include "platform/windowactivation.h"

#include "platform/windowtable.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QSocketNotifier>
#include <QWidget>

namespace Platform {

WindowPublisher *WindowPublisher::instance()
{
    // Never deleted; at aboutToQuit the table is emptied instead.
    static WindowPublisher *publisher = new WindowPublisher;
    return publisher;
}

WindowPublisher::WindowPublisher()
    : m_self(Process::self())
{
    if (m_requests.create(WindowTable::requestMailslot(m_self))) {
        m_notifier = new QSocketNotifier(m_requests.descriptor(), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &WindowPublisher::readRequests);
    } else {
        qCInfo(lcPlatform).noquote()
            << QStringLiteral("windows: no request mailslot: %1").arg(m_requests.errorString());
    }
    // The table goes with the application, before the folder's owner cleans up.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        // With the map empty, writeTable removes the table file, so no entry outlives the process.
        m_windows.clear();
        writeTable();
    });
}

WindowPublisher::~WindowPublisher() = default;

void WindowPublisher::publish(QWidget *window, const QString &className)
{
    // A window published twice keeps its first id; ids come from a counter that only grows.
    for (const Published &published : std::as_const(m_windows)) {
        if (published.window == window)
            return;
    }
    m_windows.insert(m_nextId++, {window, className});
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this] { writeTable(); });
    writeTable();
}

void WindowPublisher::withdraw(QWidget *window)
{
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        // Entries whose window is already null are dropped in the same pass.
        if (it->window == window || !it->window)
            it = m_windows.erase(it);
        else
            ++it;
    }
    if (window)
        window->removeEventFilter(this);
    writeTable();
}

bool WindowPublisher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange)
        writeTable();
    return QObject::eventFilter(watched, event);
}

void WindowPublisher::writeTable()
{
    QList<WindowEntry> entries;
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
        if (it->window)
            entries.append({m_self, it.key(), it->window->windowTitle(), it->className});
    }
    // Ids only grow, so the file lists windows in the order they were published.
    std::sort(entries.begin(), entries.end(), [](const WindowEntry &a, const WindowEntry &b) { return a.id < b.id; });
    const QString path = WindowTable::tableFile(m_self);
    if (entries.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(WindowTable::folder());
    ReplaceFile(path, WindowTable::encode(m_self, entries));
}

void WindowPublisher::readRequests()
{
    QByteArray request;
    while (m_requests.read(&request)) {
        quint64 id = 0;
        QByteArray token;
        if (!WindowTable::parseForwardRequest(request, &id, &token))
            continue;
        // An unknown id yields an empty entry whose null window is ignored; a malformed request is
        // skipped and the rest are still read.
        const Published published = m_windows.value(id);
        if (published.window)
            bringForward(published.window, token);
    }
}

void WindowPublisher::bringForward(QWidget *window, const QByteArray &activationToken)
{
    // A window that the application hid (the Welcome Screen while the
    // upgrade window is up, or one closed already) stays hidden: what is
    // brought forward then is the window the user is working in.
    if (!window->isVisible() && !window->isMinimized()) {
        for (QWidget *other : QApplication::topLevelWidgets()) {
            if (other != window && other->isVisible() && other->isWindow()) {
                window = other;
                break;
            }
        }
        if (!window->isVisible())
            return;
    }
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    // The token must be in place before activateWindow, as it applies to the next activation.
    ActivateWithToken(window, activationToken);
    window->activateWindow();
    // A dialog shown on top of the window comes along.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != window && modal->window() != window) {
        // Raised after the window, so the dialog ends up above it.
        modal->raise();
        modal->activateWindow();
    }
}

} // namespace Platform
