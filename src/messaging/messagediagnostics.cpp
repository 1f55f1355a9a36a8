/*
 * Renders message settings, queues and messages as DiagnosticsTree nodes. addQueue() adds one
 * subtree per message through addMessage(). addMessage() holds the message's lock while it reads,
 * so each subtree reflects one state of the message. Empty strings, a zero timeout and a zero
 * timestamp show as "undefined". Legacy status fields appear only when they are not Absent.
 */
#include "messaging/messagediagnostics.h"

#include "messaging/diagnosticstree.h"
#include "messaging/message.h"
#include "messaging/messageglobals.h"
#include "messaging/messagetypes.h"

#include <QDateTime>

namespace ScObjects::MessageDiagnostics {

namespace {

const SoString undefined = "undefined";

SoString orUndefined(const SoString &value)
{
    return value.isEmpty() ? undefined : value;
}

SoString onOff(bool on)
{
    return on ? "ON" : "OFF";
}

// Formats an unsigned value as decimal text through appendNumber(), starting from empty text.
SoString number(quint64 value)
{
    SoString text;
    appendNumber(text, value);
    return text;
}

} // namespace

SoString formatTime(quint64 secondsSinceEpoch)
{
    // Converted in local time; the pattern yields only digits and colons, so the Latin-1
    // conversion keeps them all: 9:05:03 shows as "09:05:03".
    return QDateTime::fromSecsSinceEpoch(qint64(secondsSinceEpoch)).toString(QStringLiteral("HH:mm:ss")).toLatin1();
}

void addSettings(DiagnosticsTree &tree, const SoString &parentPath)
{
    const ConfluoData::MessageGlobals &globals = ConfluoData::MessageGlobals::instance();
    const SoString path = parentPath + "/messages";
    tree.addNode(path, DiagnosticsTree::Branch, "Messages", "");
    // Read from a newly made Message, so it shows the version that new messages get.
    tree.addNode(path + "/version", DiagnosticsTree::Leaf, "Message Version", Confluo::Message().version);
    // "Authentication" shows whether digests are added on sending; "Digest" shows whether they are
    // verified on reading.
    tree.addNode(path + "/authentication", DiagnosticsTree::Leaf, "Authentication", onOff(globals.addDigests()));
    tree.addNode(path + "/digest", DiagnosticsTree::Leaf, "Digest", onOff(globals.verifyDigests()));
}

void addQueue(DiagnosticsTree &tree, const SoString &parentPath, Queue queue, bool setUp,
              const QList<const Confluo::Message *> &messages)
{
    const bool incoming = queue == Queue::Incoming;
    // The queue's path is the parent path plus "/in" or "/out", e.g. "<context>/messages/in".
    const SoString path = parentPath + (incoming ? "/in" : "/out");
    // A Branch only when the queue holds messages; the title says whether the context is set up.
    tree.addNode(path, messages.isEmpty() ? DiagnosticsTree::Leaf : DiagnosticsTree::Branch,
                 incoming ? "Incoming" : "Outgoing", setUp ? "(main)" : "(main, init() hasn't been called)");
    for (const Confluo::Message *message : messages)
        addMessage(tree, path, *message);
}

void addMessage(DiagnosticsTree &tree, const SoString &parentPath, const Confluo::Message &message)
{
    using namespace Confluo;
    // Held for the whole method, so all nodes of one message come from a single state of its
    // fields.
    const ObjectLock lock(message);
    const SoString serial = QByteArray::number(message.serialNumber);
    // Serial 42 gives the path "<queue>/msg42" and the value "00000042", zero-padded to eight
    // digits.
    const SoString path = parentPath + "/msg" + serial;
    tree.addNode(path, DiagnosticsTree::Branch, SoString("msg[" + formatTime(message.timestamp) + ']'),
                 serial.rightJustified(8, '0'));

    tree.addNode(path + "/version", DiagnosticsTree::Leaf, HeaderName::Version, orUndefined(message.version));
    tree.addNode(path + "/target", DiagnosticsTree::Leaf, HeaderName::Target, orUndefined(message.target));
    tree.addNode(path + "/sender", DiagnosticsTree::Leaf, HeaderName::Sender, orUndefined(message.sender));
    tree.addNode(path + "/senderid", DiagnosticsTree::Leaf, HeaderName::SenderId,
                 orUndefined(message.header(HeaderName::SenderId).value_or(SoString())));
    tree.addNode(path + "/timeout", DiagnosticsTree::Leaf, HeaderName::Timeout,
                 message.timeout ? number(message.timeout) : undefined);
    tree.addNode(path + "/type", DiagnosticsTree::Leaf, HeaderName::Type, orUndefined(message.type));
    tree.addNode(path + "/request", DiagnosticsTree::Leaf, HeaderName::ResponseRequest, orUndefined(message.request));

    const QList<Header> headers = message.headers();
    if (headers.isEmpty()) {
        tree.addNode(path + "/headers", DiagnosticsTree::Leaf, "Headers", "(no headers)");
    } else {
        tree.addNode(path + "/headers", DiagnosticsTree::Branch, "Headers", QByteArray::number(headers.size()));
        // Header nodes are keyed by their position in newest-first order (0, 1, …), and each is
        // labelled with its name.
        for (qsizetype i = 0; i < headers.size(); ++i)
            tree.addNode(path + "/headers/" + QByteArray::number(i), DiagnosticsTree::Leaf, headers.at(i).name,
                         headers.at(i).value);
    }

    tree.addNode(path + "/timestamp", DiagnosticsTree::Leaf, HeaderName::Timestamp,
                 message.timestamp ? formatTime(message.timestamp) : undefined);
    tree.addNode(path + "/serialnumber", DiagnosticsTree::Leaf, HeaderName::SerialNumber, number(message.serialNumber));
    // A small table, so that each legacy status field gets a node only when it holds a value other
    // than Absent.
    const struct
    {
        const char *segment;
        QByteArrayView label;
        quint32 value;
    } legacy[] = {{"/received", HeaderName::Received, message.received},
                  {"/result", HeaderName::Result, message.result},
                  {"/error", HeaderName::Error, message.error}};
    for (const auto &status : legacy) {
        if (status.value != Message::Absent)
            tree.addNode(path + status.segment, DiagnosticsTree::Leaf, status.label, number(status.value));
    }

    // An empty body is a Leaf reading "(empty)"; a 12-byte body is a Branch titled "12 bytes" with
    // its text as a leaf.
    if (message.body.isEmpty()) {
        tree.addNode(path + "/body", DiagnosticsTree::Leaf, "Body", "(empty)");
    } else {
        tree.addNode(path + "/body", DiagnosticsTree::Branch, "Body",
                     SoString(QByteArray::number(message.body.size()) + " bytes"));
        tree.addNode(path + "/body/text", DiagnosticsTree::Leaf, "Text", message.body);
    }
}

} // namespace ScObjects::MessageDiagnostics
