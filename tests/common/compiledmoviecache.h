#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// Qt's compiled movies for a test program that plays movies in its own
// process. The player places that cache once per process, in the machine
// root of the moment; a test program changes roots from test to test, and
// a later test would write into a root already removed. So the program
// keeps one folder of its own for its whole run.
class CompiledMovieCache
{
public:
    CompiledMovieCache() { qputenv("QML_DISK_CACHE_PATH", QFile::encodeName(m_dir.path())); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
