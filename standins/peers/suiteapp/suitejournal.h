#pragma once

#include <QJsonObject>
#include <QString>

// The stand-in's record of what it received: one JSON object per line,
// appended, so that tests and people can read what the launcher sent.
class SuiteJournal
{
public:
    // DRAVIA_SUITE_JOURNAL, or a file named after the specifier in the
    // machine's data folder.
    static QString pathFor(const QString &specifier);

    explicit SuiteJournal(const QString &path);
    QString path() const { return m_path; }
    void append(const QJsonObject &entry) const;

private:
    QString m_path;
};
