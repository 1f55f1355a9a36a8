#pragma once

#include "platform/process.h"

#include <QList>
#include <QString>

namespace Platform {

// One top-level window published by a process of this user.
struct WindowEntry
{
    StartedProcess owner;
    quint64 id = 0; // unique within its owner
    QString title;
    QString className;
};

// The per-user table of top-level windows. Every process of ours publishes
// its windows (see WindowPublisher) in the runtime folder and brings one
// forward itself when asked to, which is how activation works reliably
// whatever the window system. Entries of processes that died are ignored.
namespace WindowTable {

// The folder that holds one table file and one mailslot per publisher.
QString folder();
QString tableFile(const StartedProcess &owner);
// The name of the mailslot on which the owner takes requests.
QByteArray requestMailslot(const StartedProcess &owner);

// Every window of every live publisher, oldest publisher first.
QList<WindowEntry> windows();

// Asks the window's owner to restore, raise and activate it, with the
// activation token (see ActivationToken) when one is given. False when the
// owner cannot be reached.
bool requestForward(const WindowEntry &window, const QByteArray &activationToken = {});
// A request's window and token; false for anything else.
bool parseForwardRequest(const QByteArray &request, quint64 *id, QByteArray *activationToken);

// The table file's text for a list of windows, and back.
QByteArray encode(const StartedProcess &owner, const QList<WindowEntry> &windows);
QList<WindowEntry> decode(const QByteArray &text);

} // namespace WindowTable
} // namespace Platform
