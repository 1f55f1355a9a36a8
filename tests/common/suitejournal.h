#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <signal.h>

// The entries dravia-suite-app wrote to its journal (DRAVIA_SUITE_JOURNAL),
// one JSON object a line; none when there is no journal yet.
inline QList<QJsonObject> ReadSuiteJournal(const QString &path)
{
    QFile file(path);
    QList<QJsonObject> entries;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                entries.append(QJsonDocument::fromJson(line).object());
        }
    }
    return entries;
}

// The last entry of `event`, empty when there is none.
inline QJsonObject LastJournalEntry(const QList<QJsonObject> &entries, const QString &event)
{
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
        if (entry->value(QLatin1String("event")).toString() == event)
            return *entry;
    }
    return {};
}

// The process id of the stand-in started as `specifier`, 0 when none was.
inline qint64 StartedPid(const QList<QJsonObject> &entries, const QString &specifier)
{
    for (const QJsonObject &entry : entries) {
        if (entry.value(QLatin1String("event")).toString() == QLatin1String("started")
            && entry.value(QLatin1String("specifier")).toString() == specifier)
            return qint64(entry.value(QLatin1String("pid")).toDouble());
    }
    return 0;
}

// Ends every stand-in the journal says was started: the launcher starts
// them detached, so they outlive it.
inline void KillStartedStandIns(const QList<QJsonObject> &entries)
{
    for (const QJsonObject &entry : entries) {
        if (entry.value(QLatin1String("event")).toString() == QLatin1String("started"))
            ::kill(pid_t(entry.value(QLatin1String("pid")).toDouble()), SIGKILL);
    }
}
