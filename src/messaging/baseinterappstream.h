#pragma once

#include "messaging/solockable.h"
#include "messaging/sostring.h"

#include <QString>

namespace ScObjects {

// A process's end of the inter-application transport: the mailslot named
// after its own specifier, which it reads, and the writing of whole
// messages into the mailslots of others. Every operation holds the stream's
// lock, so the messaging thread and the application's thread may share it.
//
// Mailslot names are a prefix followed by a specifier. The prefix is
// private to the user ("\\.\mailslot\velmor\", the user identity and "\"),
// or, for a stream built with SharedName, the prefix shared by all users.
class BaseInterAppStream : public SoLockable
{
public:
    static constexpr QByteArrayView sharedPrefix = "\\\\.\\mailslot\\Vantor_Spool_";
    // The per-user prefix, with this user's "UserID" identity.
    static SoString userPrefix();

    enum NameScope { PerUserName, SharedName };
    BaseInterAppStream(const SoString &specifier, NameScope scope);
    virtual ~BaseInterAppStream();

    BaseInterAppStream(const BaseInterAppStream &) = delete;
    BaseInterAppStream &operator=(const BaseInterAppStream &) = delete;

    // True when no bytes read from the mailslot wait to be taken.
    virtual bool isEmpty() const;
    // The bytes read so far, which are then gone from the stream.
    virtual SoString take();

    // What became of a write.
    enum class WriteResult {
        Written,
        NotRunning, // nobody owns the target's mailslot
        Full,       // the target runs but has no room now; worth a retry
        TooLarge,   // larger than any mailslot carries; never worth a retry
        Failed,
    };

    // True when this process created the stream's mailslot.
    virtual bool isOpen() const = 0;
    // Writes text as one message into the mailslot of the target without
    // waiting. Writing needs no open mailslot of our own.
    virtual WriteResult write(const SoString &targetSpecifier, const SoString &text) = 0;
    // write(), true only when every byte went out.
    virtual bool send(const SoString &targetSpecifier, const SoString &text);
    // Reads exactly one waiting message into the input; true when a whole
    // message was read. Never waits.
    virtual bool poll() = 0;
    // True when a message waits in the mailslot.
    virtual bool hasPending() const = 0;

    const SoString &specifier() const { return m_specifier; }
    bool isSharedName() const { return m_sharedName; }
    // The mailslot name of a specifier under this stream's prefix.
    SoString mailslotName(const SoString &specifier) const;
    // Why the last failed send failed.
    QString lastError() const;

protected:
    void appendInput(const SoString &bytes);
    void setLastError(const QString &error);

private:
    SoString m_input;
    SoString m_specifier;
    SoString m_prefix;
    bool m_sharedName;
    QString m_lastError;
};

} // namespace ScObjects
