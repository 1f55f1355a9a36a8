#pragma once

#include <QString>

#include <memory>

class QFile;

// The optional usage log "QuennelLogAPIDump.txt" in the product's data
// folder, where the movie's log lines go when the user's setting
// "EnableQuennelLogDump" is 1. Each start begins a fresh file.
class QuennelLog
{
public:
    QuennelLog();
    ~QuennelLog();

    bool isEnabled() const { return m_enabled; }
    // Writes "[yyyy-MM-dd hh:mm:ss.zzz]text" and a line feed, flushed; nothing
    // when the log is off.
    void write(const QString &text);

    static QString filePath();

private:
    std::unique_ptr<QFile> m_file;
    bool m_enabled = false;
};
