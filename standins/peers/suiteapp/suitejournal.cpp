#include "suitejournal.h"

#include "platform/machinepaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

QString SuiteJournal::pathFor(const QString &specifier)
{
    const QString configured = qEnvironmentVariable("DRAVIA_SUITE_JOURNAL");
    if (!configured.isEmpty())
        return configured;
    return Platform::MachinePaths::roamingAppData() + QLatin1String("/Velmor/suite-journals/") + specifier
        + QLatin1String(".jsonl");
}

SuiteJournal::SuiteJournal(const QString &path)
    : m_path(path)
{
    // Creates the folder up front so that the first append can open the file.
    QDir().mkpath(QFileInfo(path).path());
}

void SuiteJournal::append(const QJsonObject &entry) const
{
    // If the file cannot be opened, the entry is dropped without any error.
    QFile file(m_path);
    // One write per line keeps lines of several writers whole.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
}
