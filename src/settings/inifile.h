#pragma once

#include <QString>

// A small INI file on a path. Whether the file exists is noted once, on
// construction: reads of a file that did not exist give empty text.
class IniFile
{
public:
    explicit IniFile(const QString &path);

    QString ReadIni(const QString &section, const QString &key) const;
    // Writes (and creates the file when needed); true on success.
    bool WriteIni(const QString &section, const QString &key, const QString &text);

private:
    QString m_path;
    bool m_exists;
};

// The Welcome Screen's launch count in the launcher's INI file, as text.
QString ReadLaunchCount();
bool WriteLaunchCount(const QString &text);

// Counts one more start of the Welcome Screen: the stored count, read as a
// number (a negative count or one that is not a number counts as 0), plus
// one, written back. Returns the new count.
int NextLaunchCount();
