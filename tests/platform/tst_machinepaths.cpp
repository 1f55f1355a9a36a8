/*
 * Checks where MachinePaths puts each per-user and per-machine location. With a TestRoot alive,
 * every location lies beneath it. Without one, the user's locations come from the XDG variables
 * and the machine's from fixed system folders. The runtime and scratch folders are left with mode
 * 0700 and are refused when a link stands in their place. debugOutputReachesTheLogFile checks
 * that, after installDebugOutput, platform-category messages reach the file named by
 * DRAVIA_DEBUG_LOG, but only while that variable is set.
 */
#include "platform/debugoutput.h"
#include "platform/machinepaths.h"
#include "testroot.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Platform;

class tst_MachinePaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rootMovesEveryLocation();
    void defaultsFollowXdg();
    void runtimeFolderIsPrivate();
    void scratchFolderIsPrivate();
    void debugOutputReachesTheLogFile();
};

void tst_MachinePaths::rootMovesEveryLocation()
{
    // Only a constructed TestRoot is needed here: every location below must begin with its path.
    TestRoot root;
    const QStringList locations{MachinePaths::currentUserHive(),
                                MachinePaths::localMachineHive(),
                                MachinePaths::commonAppData(),
                                MachinePaths::roamingAppData(),
                                MachinePaths::programFiles(),
                                MachinePaths::commonFiles(),
                                MachinePaths::temp(),
                                MachinePaths::runtimeFolder()};
    for (const QString &location : locations)
        QVERIFY2(location.startsWith(root.path() + "/"), qPrintable(location));
    // A set drops duplicates, so a smaller set means two locations share a path.
    QCOMPARE(QSet<QString>(locations.begin(), locations.end()).size(), locations.size());
}

void tst_MachinePaths::defaultsFollowXdg()
{
    QTemporaryDir home;
    // Removing the root variable makes the results depend only on the XDG variables set next.
    qunsetenv("DRAVIA_ROOT");
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    // The runtime variable points at the temporary folder itself, so the expected runtime folder
    // is a subfolder directly inside it.
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());
    QCOMPARE(MachinePaths::currentUserHive(), home.filePath("config/velmor/registry/HKEY_CURRENT_USER.reg"));
    // Scratch space is the user's own, never the shared temporary folder.
    QCOMPARE(MachinePaths::temp(), home.filePath("cache/velmor"));
    QCOMPARE(MachinePaths::roamingAppData(), home.filePath("data"));
    QCOMPARE(MachinePaths::runtimeFolder(), home.filePath("velmor"));
    // Per-machine state lives where only the administrator writes.
    QCOMPARE(MachinePaths::localMachineHive(), QString("/etc/velmor/registry/HKEY_LOCAL_MACHINE.reg"));
    QCOMPARE(MachinePaths::commonAppData(), QString("/var/lib/velmor"));
    QCOMPARE(MachinePaths::programFiles(), QString("/opt"));
    // Removing the variables afterwards keeps later tests in this process from seeing them.
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_CACHE_HOME");
}

void tst_MachinePaths::runtimeFolderIsPrivate()
{
    TestRoot root;
    QVERIFY(QDir().mkpath(root.filePath("run")));
    // The folder exists beforehand and is opened to everyone. The check on mode 0700 below
    // therefore shows that runtimeFolder narrows an existing folder's permissions, and does not
    // only create new folders that way.
    QVERIFY(::chmod(QFile::encodeName(root.filePath("run")).constData(), 0777) == 0);
    const QString folder = MachinePaths::runtimeFolder();
    QCOMPARE(folder, root.filePath("run"));
    struct stat info
    { };
    QVERIFY(::stat(QFile::encodeName(folder).constData(), &info) == 0);
    // Only the permission bits are compared; the file-type bits in st_mode are masked off.
    QCOMPARE(info.st_mode & 0777, mode_t(0700));

    // A file or link in its place is not taken for the folder.
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QFile::link(root.path(), folder));
    // With a link in the folder's place, an empty string is returned instead of the link's target.
    QCOMPARE(MachinePaths::runtimeFolder(), QString());
}

// Downloads are staged there: nobody else may have made it or may use it.
void tst_MachinePaths::scratchFolderIsPrivate()
{
    TestRoot root;
    const QString folder = MachinePaths::temp();
    QCOMPARE(folder, root.filePath("Temp"));
    struct stat info
    { };
    // lstat reports on the path itself. Comparing st_uid with getuid requires the folder to belong
    // to the running user.
    QVERIFY(::lstat(QFile::encodeName(folder).constData(), &info) == 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0700));
    QCOMPARE(info.st_uid, ::getuid());

    // Another's folder, planted as a link where ours belongs, is refused.
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QDir().mkpath(root.filePath("planted")));
    QVERIFY(QFile::link(root.filePath("planted"), folder));
    // The planted link is refused even though it leads to a real folder with the test user's
    // rights.
    QCOMPARE(MachinePaths::temp(), QString());
}

void tst_MachinePaths::debugOutputReachesTheLogFile()
{
    TestRoot root;
    const QString log = root.filePath("debug.log");
    // Output is installed first and the variable set afterwards, so the log path is read per
    // message, as the unset below also shows.
    installDebugOutput();
    qputenv("DRAVIA_DEBUG_LOG", log.toUtf8());
    qCInfo(lcPlatform) << "LumidexClosing: start";
    qCInfo(lcPlatform).noquote() << QStringLiteral("EnumWindowsProc: found window\n");
    qCWarning(lcPlatform) << "a warning";
    qInfo() << "not ours";
    // The value after "password=" must reach the file only in redacted form.
    qCInfo(lcPlatform) << "password=hunter2";
    qunsetenv("DRAVIA_DEBUG_LOG");
    // Written after the variable is removed, so it must not appear in the file.
    qCInfo(lcPlatform) << "not logged";
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Info lines appear bare, while the warning carries its category prefix. A message that
    // already ends in a newline gets no second one, and the uncategorised qInfo line is absent.
    QCOMPARE(file.readAll(),
             QByteArray("LumidexClosing: start\nEnumWindowsProc: found window\n"
                        "dravia.platform: a warning\npassword=[redacted]\n"));
}

QTEST_GUILESS_MAIN(tst_MachinePaths)
#include "tst_machinepaths.moc"
