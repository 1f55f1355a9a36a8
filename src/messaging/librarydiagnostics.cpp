/*
 * Builds the diagnostics tree of the process's messaging by adding nodes along slash-separated
 * paths. The nodes cover each context with its handlers and queues, the process's messaging thread
 * with its ping counts, and the connector's installed targets and groups. Message settings and
 * queues are delegated to MessageDiagnostics below the context's "/messages" path. tree() adds the
 * sections in a fixed order: instances, thread, targets, log. report() renders the text of a
 * freshly built tree.
 */
#include "messaging/librarydiagnostics.h"

#include "messaging/clock.h"
#include "messaging/confluoconnector.h"
#include "messaging/confluocontext.h"
#include "messaging/confluothread.h"
#include "messaging/controlping.h"
#include "messaging/messagediagnostics.h"
#include "messaging/messageglobals.h"
#include "messaging/pump.h"
#include "messaging/threadvalues.h"

#include <QLoggingCategory>

namespace ScObjects::LibraryDiagnostics {

namespace {

using MessageDiagnostics::formatTime;

// The raw pointers borrow from the owning pointers in messages, so the list is valid only while
// that vector lives. Each caller passes the snapshot within the same expression that uses the
// list.
QList<const Confluo::Message *> pointers(const std::vector<ConfluoData::MessageQueue::MessagePtr> &messages)
{
    QList<const Confluo::Message *> list;
    for (const auto &message : messages)
        list.append(message.get());
    return list;
}

void addContext(DiagnosticsTree &tree, ConfluoContext &context)
{
    const SoString path = "/instances/context";
    tree.addNode(path, DiagnosticsTree::Branch, "Info", context.specifier());
    // Read once so that the status node and both queue titles agree, even if set-up completes
    // meanwhile.
    const bool setUp = context.isSetUp();
    tree.addNode(path + "/name", DiagnosticsTree::Leaf, "Name", context.specifier());
    tree.addNode(path + "/status", DiagnosticsTree::Leaf, "Status", setUp ? "set up" : "setting up");
    tree.addNode(path + "/group", DiagnosticsTree::Leaf, "Group", "");
    tree.addNode(path + "/path", DiagnosticsTree::Leaf, "Path",
                 ConfluoConnector::current()->getAppPath(context.specifier()));
    tree.addNode(path + "/version", DiagnosticsTree::Leaf, "Version", LibraryVersion);
    tree.addNode(path + "/build", DiagnosticsTree::Leaf, "Build", QT_VERSION_STR);
    tree.addNode(path + "/nextsnr", DiagnosticsTree::Leaf, "Next serial number",
                 QByteArray::number(ConfluoData::MessageGlobals::instance().lastSerialNumber()));
    tree.addNode(path + "/logging", DiagnosticsTree::Leaf,
                 "Logging:", QLoggingCategory("dravia.messaging").isDebugEnabled() ? "ON" : "OFF");
    tree.addNode(path + "/now", DiagnosticsTree::Leaf, "Now", formatTime(Clock::now()));

    MessageDiagnostics::addSettings(tree, path);
    const SoString queues = path + "/messages";
    // Each queue is a snapshot, so the nodes show the queue at this moment, without holding it
    // while the tree is built.
    MessageDiagnostics::addQueue(tree, queues, MessageDiagnostics::Queue::Incoming, setUp,
                                 pointers(context.data().incoming.snapshot()));
    MessageDiagnostics::addQueue(tree, queues, MessageDiagnostics::Queue::Outgoing, setUp,
                                 pointers(context.data().outgoing.snapshot()));

    // entries() returns a copy taken under the registry's lock, so this loop runs without holding
    // it.
    const auto handlers = context.handlers().entries();
    // A Branch only when there are handler children: three handlers give a Branch titled "3", none
    // give a Leaf titled "0".
    tree.addNode(path + "/handler", handlers.isEmpty() ? DiagnosticsTree::Leaf : DiagnosticsTree::Branch, "Handler",
                 QByteArray::number(handlers.size()));
    for (const auto &entry : handlers) {
        // An AnySerial entry reads "for all messages"; one for serial 42 reads "for only msg #42".
        const SoString scope = entry.serial == Confluo::HandlerRegistry::AnySerial
            ? SoString("for all messages")
            : "for only msg #" + QByteArray::number(entry.serial);
        tree.addNode(path + "/handler/" + entry.type, DiagnosticsTree::Leaf, entry.type, scope);
    }
}

// The requests this process asked of others, and those its thread answered.
void addPings(DiagnosticsTree &tree, const ConfluoThread *thread)
{
    const ControlPing::AskRecord asked = ControlPing::lastAsk();
    // Without a process thread, the answered figures come from a default-constructed PingData.
    const ConfluoThread::PingData answered = thread ? thread->pingData() : ConfluoThread::PingData();
    tree.addNode(
        "/thread/ping", DiagnosticsTree::Branch, "Ping",
        SoString(QByteArray::number(asked.count) + " asked, " + QByteArray::number(answered.answered) + " answered"));
    // A zero sentAt means nothing has been asked yet; a 5-second wait sent at 10:00:00 shows "in 5
    // secs at 10:00:00".
    tree.addNode("/thread/ping/timeout", DiagnosticsTree::Leaf, "Timeout",
                 asked.sentAt ? "in " + QByteArray::number(asked.waitSeconds) + " secs at " + formatTime(asked.sentAt)
                              : SoString("undefined"));
    // The outcome is "no answer" when the answer is empty, the bare answer when roundTripMs is
    // negative, and otherwise the answer with its time, such as "<answer> in 12ms".
    if (asked.sentAt) {
        // A word of the asking side ("ISNOTRUNNING") came back from nobody.
        const SoString outcome = asked.answer.isEmpty() ? SoString("no answer")
            : asked.roundTripMs < 0                     ? asked.answer
                                    : SoString(asked.answer + " in " + QByteArray::number(asked.roundTripMs) + "ms");
        tree.addNode("/thread/ping/asked", DiagnosticsTree::Leaf, "Last asked",
                     SoString(asked.key + " of " + asked.target + ": " + outcome));
    }
    // The last-answered node is added only once a ping has been answered, that is, when lastAt is
    // non-zero.
    if (answered.lastAt)
        tree.addNode("/thread/ping/answered", DiagnosticsTree::Leaf, "Last answered",
                     SoString(answered.lastKey + " for " + answered.lastAsker + " at " + formatTime(answered.lastAt)));
}

void addThread(DiagnosticsTree &tree)
{
    const auto thread = ConfluoThread::processThread();
    tree.addNode("/thread", DiagnosticsTree::Branch, "Thread", thread ? thread->ownSpecifier() : SoString("undefined"));
    // Any negative value, including the -1 used when there is no thread, is shown as "undefined".
    const qint64 ago = thread ? thread->lastPumpAgo() : -1;
    tree.addNode("/thread/avgpump", DiagnosticsTree::Leaf, "Avg. pump interval",
                 thread ? SoString(QByteArray::number(thread->averagePumpInterval()) + "ms") : SoString("undefined"));
    tree.addNode("/thread/lastpump", DiagnosticsTree::Leaf, "Last pump",
                 ago >= 0 ? SoString(QByteArray::number(ago) + "ms ago") : SoString("undefined"));
    addPings(tree, thread.get());
    tree.addNode("/thread/msghandler", DiagnosticsTree::Leaf, "Handler", thread ? "installed" : "undefined");
    tree.addNode("/thread/processed", DiagnosticsTree::Leaf, "Processed messages",
                 QByteArray::number(processedCount()));
    // One leaf per stored thread value, each added at "/thread/value" and labelled with its key.
    const auto values = ConfluoData::ThreadValues::instance().all();
    for (auto it = values.begin(); it != values.end(); ++it)
        tree.addNode("/thread/value", DiagnosticsTree::Leaf, it.key(), it.value());
}

void addTargets(DiagnosticsTree &tree)
{
    const auto connector = ConfluoConnector::current();
    const auto records = connector->appInfos();
    tree.addNode("/targets", DiagnosticsTree::Branch, "Targets", "");
    tree.addNode("/targets/connector", DiagnosticsTree::Leaf, "Connector", connector->name());
    tree.addNode("/targets/installed", DiagnosticsTree::Leaf, "Installed", QByteArray::number(records.size()));
    // Counts running targets by adding each bool as 0 or 1: five installed with two running give
    // "Running" "2".
    qsizetype running = 0;
    for (const auto &record : records) {
        // Asked once per record and used for both the status node and the running count.
        const bool runs = connector->isRunning(record.specifier);
        running += runs;
        const SoString path = "/targets/" + record.specifier;
        tree.addNode(path, DiagnosticsTree::Branch, record.specifier, "");
        tree.addNode(path + "/displayname", DiagnosticsTree::Leaf, "Display Name", record.value("DisplayName"));
        tree.addNode(path + "/authentication", DiagnosticsTree::Leaf, "MsgAuthentication",
                     record.value("MessageAuthentication"));
        tree.addNode(path + "/digest", DiagnosticsTree::Leaf, "MsgDigest", record.value("MessageDigest"));
        tree.addNode(path + "/sntk", DiagnosticsTree::Leaf, "SNTK", record.value("SupportsSNTK"));
        tree.addNode(path + "/bundleid", DiagnosticsTree::Leaf, "BundleID", record.value("BundleIdentifier"));
        tree.addNode(path + "/status", DiagnosticsTree::Leaf, "Status",
                     runs ? SoString("running") : SoString("(not running)"));
        tree.addNode(path + "/exename", DiagnosticsTree::Leaf, "ExeName", record.value("ExecutablePath"));
        tree.addNode(path + "/group", DiagnosticsTree::Leaf, "Group", record.groups.join(','));
        tree.addNode(path + "/path", DiagnosticsTree::Leaf, "Path", record.value("Path"));
    }
    // Added after the loop because the count is known only once every record has been checked.
    tree.addNode("/targets/running", DiagnosticsTree::Leaf, "Running", QByteArray::number(running));
    const auto groups = connector->groups();
    // With no groups, a Leaf carrying the placeholder text; otherwise a Branch with one leaf per
    // group.
    tree.addNode("/targets/groups", groups.isEmpty() ? DiagnosticsTree::Leaf : DiagnosticsTree::Branch, "Groups",
                 groups.isEmpty() ? "(no groups defined)" : "");
    for (const auto &group : groups)
        tree.addNode("/targets/groups/" + group.name, DiagnosticsTree::Leaf, SoString(group.name + ' ' + group.version),
                     group.members.join(','));
}

} // namespace

DiagnosticsTree tree()
{
    DiagnosticsTree tree;
    const auto contexts = ConfluoContext::all();
    // A Leaf when there are no contexts, otherwise a Branch with one context subtree per context;
    // either way titled with the count.
    tree.addNode("/instances", contexts.isEmpty() ? DiagnosticsTree::Leaf : DiagnosticsTree::Branch, "Instances",
                 QByteArray::number(contexts.size()));
    for (const auto &context : contexts)
        addContext(tree, *context);
    addThread(tree);
    addTargets(tree);
    tree.addNode("/log", DiagnosticsTree::Leaf, "Log", "");
    return tree;
}

SoString report()
{
    return renderDiagnosticsReport(tree().text());
}

} // namespace ScObjects::LibraryDiagnostics
