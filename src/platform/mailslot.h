#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace Platform {

// A machine-local, per-user mailbox for whole messages, standing in for a
// named mailslot: the owner creates it under a name and reads messages one
// at a time; any process of the same user writes to it by name. It is a
// Unix datagram socket in the runtime folder, which is private to the user,
// so no other user can write to it.
//
// Names compare without regard to ASCII letter case. A name is taken while
// a live process has its mailslot open; the socket file of a process that
// died is reclaimed by the next process that creates the name.
class Mailslot
{
public:
    enum class Error {
        None,
        NameTaken, // a live process owns the name
        NotFound,  // nobody owns the name (write)
        TooLarge,  // the message exceeds maxMessageSize (write)
        Full,      // the owner's queue has no room now (write)
        NoRuntimeFolder,
        SystemError,
    };

    // The largest message a mailslot carries in one write.
    static constexpr qsizetype maxMessageSize = 4 * 1024 * 1024;

    Mailslot() = default;
    ~Mailslot();
    Mailslot(const Mailslot &) = delete;
    Mailslot &operator=(const Mailslot &) = delete;

    // Creates the mailslot; false (see error()) when the name is taken or
    // the socket cannot be made.
    bool create(const QByteArray &name);
    // Removes the mailslot; its name is free at once.
    void close();
    // Takes no more messages: the name is free at once and every write from
    // now on fails with NotFound, while the messages already queued can still
    // be read. So an owner on its way out can answer for every message whose
    // write succeeded before it closes.
    void stopAccepting();

    bool isOpen() const { return m_fd >= 0; }
    Error error() const { return m_error; }
    QString errorString() const { return m_errorString; }

    // Becomes readable when a message waits, so a thread can sleep on it.
    int descriptor() const { return m_fd; }

    // True when at least one message waits; never blocks.
    bool hasMessage() const;
    // Reads exactly one waiting message into *message, and the identifier
    // of the process that wrote it, as the system vouches for it, into
    // *senderProcess (0 when unknown). False when none waits, or when the
    // message was incomplete or malformed (it is then dropped, with any
    // descriptors it carried). Never blocks.
    bool read(QByteArray *message, qint64 *senderProcess = nullptr);

    // Writes one message to the mailslot of that name. Never waits: when
    // the owner's queue has no room, the write fails with Full at once.
    // A MailslotSender does the same for a stream of messages.
    static Error write(const QByteArray &name, const QByteArray &message, QString *errorString = nullptr);

    // True when the process holds the mailslot of that name open and no
    // other socket was ever bound to its file and is still open. False too
    // for a runtime folder too deep for a socket address, whose sockets the
    // system lists under another path.
    static bool isOwnedBy(const QByteArray &name, qint64 process);

    // The socket file that stands for the name.
    static QString socketPath(const QByteArray &name);

private:
    Error fail(Error error, const QString &text);

    int m_fd = -1;
    QString m_path;
    Error m_error = Error::None;
    QString m_errorString;
};

// Writes to mailslots like Mailslot::write, through sockets kept connected
// between writes, so that a stream of messages to one mailslot finds it
// once instead of for every message. A connection whose owner has gone is
// made anew at the next write, as the name may have a new owner by then.
// Not thread-safe: one sender per stream, used under the stream's lock.
class MailslotSender
{
public:
    MailslotSender() = default;
    ~MailslotSender();
    MailslotSender(const MailslotSender &) = delete;
    MailslotSender &operator=(const MailslotSender &) = delete;

    Mailslot::Error write(const QByteArray &name, const QByteArray &message, QString *errorString = nullptr);
    // Closes every kept connection.
    void clear();

private:
    // At most this many targets keep a connection; more start over.
    static constexpr qsizetype maxConnections = 32;

    QHash<QByteArray, int> m_connections; // socket by mailslot name
};

} // namespace Platform
