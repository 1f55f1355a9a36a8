#pragma once

#include <QHash>
#include <QString>

// A small configuration file of "key=value" lines. Keys are compared
// without case; blank lines, lines starting with '#' or ';', section
// headers and lines without '=' are skipped, so a malformed file reads as
// far as it makes sense. A missing or unreadable file is empty.
class KeyValueFile
{
public:
    explicit KeyValueFile(const QString &path);

    bool contains(const QString &key) const { return m_values.contains(key.toLower()); }
    QString value(const QString &key, const QString &fallback = {}) const;
    // The value as a number; fallback when it is missing or not a number.
    int number(const QString &key, int fallback) const;

    // Files larger than this are not configuration and are not read.
    static constexpr qint64 MaxBytes = 64 * 1024;

private:
    QHash<QString, QString> m_values;
};
