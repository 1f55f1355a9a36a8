/*
 * Turns a process's pid and start time into its table file path and request mailslot name,
 * converts its window list to and from JSON text, gathers the lists of all live publishers, and
 * sends or parses "forward" requests. The file name and the mailslot name are built from the same
 * pid and start-time pair, so one owner's table and mailslot always match. windows() reads every
 * table in folder(), decodes it, drops owners that are no longer running and sorts the rest.
 * requestForward writes the text that parseForwardRequest reads on the owner's side.
 */
#include "platform/windowtable.h"

#include "platform/activationtoken.h"
#include "platform/machinepaths.h"
#include "platform/mailslot.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace Platform::WindowTable {

QString folder()
{
    // An empty runtime folder makes the result empty, and windows() then returns an empty list.
    const QString runtime = MachinePaths::runtimeFolder();
    return runtime.isEmpty() ? QString() : runtime + QLatin1String("/windows");
}

QString tableFile(const StartedProcess &owner)
{
    // For example, pid 4120 with start time 77 gives "<folder>/4120-77.json".
    return folder() + QStringLiteral("/%1-%2.json").arg(owner.pid).arg(owner.startTime);
}

QByteArray requestMailslot(const StartedProcess &owner)
{
    // Uses the same pid and start-time pair as tableFile, so pid 4120 started at 77 is reached as
    // "windows-4120-77".
    return QStringLiteral("windows-%1-%2").arg(owner.pid).arg(owner.startTime).toUtf8();
}

QByteArray encode(const StartedProcess &owner, const QList<WindowEntry> &windows)
{
    QJsonArray list;
    for (const WindowEntry &window : windows) {
        // The id is written as a decimal string, so decode's toULongLong gets back the full 64-bit
        // value without passing it through a JSON number.
        list.append(QJsonObject{{QStringLiteral("id"), QString::number(window.id)},
                                {QStringLiteral("title"), window.title},
                                {QStringLiteral("class"), window.className}});
    }
    // The owner is stored once at the root, and decode copies it into every entry.
    return QJsonDocument(QJsonObject{{QStringLiteral("pid"), QString::number(owner.pid)},
                                     {QStringLiteral("startTime"), QString::number(owner.startTime)},
                                     {QStringLiteral("windows"), list}})
        .toJson(QJsonDocument::Indented);
}

QList<WindowEntry> decode(const QByteArray &text)
{
    // Malformed text or a non-object root yields an empty object. Its missing fields convert
    // through an empty string to 0, and isValid then decides.
    const QJsonObject root = QJsonDocument::fromJson(text).object();
    const StartedProcess owner{root.value(QStringLiteral("pid")).toString().toLongLong(),
                               root.value(QStringLiteral("startTime")).toString().toULongLong()};
    if (!owner.isValid())
        return {};
    QList<WindowEntry> windows;
    for (const QJsonValue &value : root.value(QStringLiteral("windows")).toArray()) {
        const QJsonObject window = value.toObject();
        // A window object with missing fields still becomes an entry, with id 0 and empty texts.
        windows.append({owner, window.value(QStringLiteral("id")).toString().toULongLong(),
                        window.value(QStringLiteral("title")).toString(),
                        window.value(QStringLiteral("class")).toString()});
    }
    return windows;
}

QList<WindowEntry> windows()
{
    const QString tables = folder();
    if (tables.isEmpty())
        return {};
    QList<QList<WindowEntry>> publishers;
    for (const QFileInfo &file : QDir(tables).entryInfoList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile table(file.filePath());
        if (!table.open(QIODevice::ReadOnly))
            continue;
        const QList<WindowEntry> entries = decode(table.readAll());
        // Every entry of one table shares its owner, so the first entry stands for all of them.
        // Tables of dead owners are skipped but left on disk.
        if (entries.isEmpty() || !Process::isRunning(entries.first().owner))
            continue;
        publishers.append(entries);
    }
    // Each list here is non-empty, so first() has an element. Publisher (pid 900, start 50) sorts
    // before (pid 200, start 60); pid only breaks ties between equal start times.
    std::sort(publishers.begin(), publishers.end(), [](const auto &a, const auto &b) {
        return a.first().owner.startTime != b.first().owner.startTime
            ? a.first().owner.startTime < b.first().owner.startTime
            : a.first().owner.pid < b.first().owner.pid;
    });
    QList<WindowEntry> all;
    for (const QList<WindowEntry> &entries : publishers)
        all += entries;
    return all;
}

bool requestForward(const WindowEntry &window, const QByteArray &activationToken)
{
    // Window id 3 gives "forward 3", or "forward 3 TOKEN" when a token is added.
    QByteArray request = "forward " + QByteArray::number(window.id);
    // A token that is not well formed is dropped, and the request is still sent without it.
    if (ActivationToken::isWellFormed(activationToken))
        request += ' ' + activationToken;
    return Mailslot::write(requestMailslot(window.owner), request) == Mailslot::Error::None;
}

bool parseForwardRequest(const QByteArray &request, quint64 *id, QByteArray *activationToken)
{
    const QList<QByteArray> words = request.split(' ');
    // The request is split on single spaces and must have two or three words. On this failure
    // neither output is written.
    if (words.size() < 2 || words.size() > 3 || words[0] != "forward")
        return false;
    bool ok = false;
    *id = words[1].toULongLong(&ok);
    *activationToken = words.size() == 3 && ActivationToken::isWellFormed(words[2]) ? words[2] : QByteArray();
    return ok;
}

} // namespace Platform::WindowTable
