#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

// A private machine root for one test program: every machine location the
// system touches moves under a fresh temporary folder, removed at the end.
class TestRoot
{
public:
    TestRoot()
    {
        m_dir.setAutoRemove(true);
        qputenv("DRAVIA_ROOT", m_dir.path().toUtf8());
    }
    ~TestRoot()
    {
        // A newer root may have taken over already.
        if (qgetenv("DRAVIA_ROOT") == m_dir.path().toUtf8())
            qunsetenv("DRAVIA_ROOT");
    }

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
};
