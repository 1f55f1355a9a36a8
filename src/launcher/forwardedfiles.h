#pragma once

#include "platform/mailslot.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QSocketNotifier;

// Files given to a launcher while another one runs are not dropped: the
// later launcher hands them to the running one, through the running one's
// inbox (a mailslot of this user), and the running one sends them on as
// its own direct start would.
namespace ForwardedFiles {

// One message: a first line naming the format, then each absolute path
// ended by a NUL character (a path may hold a line feed, never a NUL).
QByteArray encode(const QList<QString> &files);
// The paths of a message: absolute ones of things that exist, in order.
// Nothing when the message is not one of ours.
std::optional<QList<QString>> decode(const QByteArray &message);

// Hands the files to the running launcher; false, with the reason in *why,
// when no launcher takes them now (none has its inbox open, or it is full).
bool handToRunningLauncher(const QList<QString> &files, QString *why);

} // namespace ForwardedFiles

// The running launcher's inbox of forwarded files.
class ForwardedFilesInbox : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QList<QString> &files)>;

    explicit ForwardedFilesInbox(QObject *parent = nullptr);
    ~ForwardedFilesInbox() override;

    // Opens the inbox; false (with the reason in the debug output) when it
    // cannot be had.
    bool open();
    // Who gets the files of each message while the event loop runs.
    void setHandler(Handler handler);
    // Takes no more files, and hands the files of every message that was
    // already delivered to the handler; a launcher calls it on its way out.
    void closeAndDeliver();

private:
    void deliverQueued();

    Platform::Mailslot m_mailslot;
    QSocketNotifier *m_notifier = nullptr;
    Handler m_handler;
    bool m_delivering = false;
};
