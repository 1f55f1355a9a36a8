#pragma once

#include "testroot.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

// The environment of a launcher that a test starts on a display server of
// its own: the machine under `root`, services and dialogs answered, the
// stand-ins' journal and the debug log in the root, English texts.
inline QProcessEnvironment DesktopLauncherEnvironment(const TestRoot &root)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DRAVIA_ROOT", root.path());
    env.insert("DRAVIA_SERVICE_CONTROL", "true");
    env.insert("DRAVIA_AUTO_DISMISS_DIALOGS", "1");
    env.insert("DRAVIA_DEBUG_LOG", root.filePath("debug.log"));
    env.insert("DRAVIA_SUITE_JOURNAL", root.filePath("journal.jsonl"));
    env.insert("LANGUAGE", "en_US");
    env.insert("LC_ALL", "C.UTF-8");
    return env;
}

// What the launchers of `root` wrote to their debug log so far.
inline QByteArray ReadDebugLog(const TestRoot &root)
{
    QFile log(root.filePath("debug.log"));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

// Runs a launcher that plays `input` (DRAVIA_INPUT_PLAYBACK) and ends; true
// when it ended within a minute. Its output goes where the test's goes: an
// application it starts inherits it, and would die writing to a pipe that
// nobody reads.
inline bool RunLauncherPlaying(const QString &launcher, QProcessEnvironment env, const QString &input)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    env.insert("DRAVIA_INPUT_PLAYBACK", input);
    process.setProcessEnvironment(env);
    process.start(launcher);
    if (process.waitForFinished(60000))
        return true;
    process.kill();
    process.waitForFinished();
    return false;
}
