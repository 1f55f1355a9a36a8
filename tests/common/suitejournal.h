#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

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
