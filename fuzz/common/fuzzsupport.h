#pragma once

// What every harness shares: failing loudly, a private scratch folder and
// machine root, files written from the input, and quiet logging.

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace Fuzz {

// libFuzzer reports an abort as a finding, with the input that caused it.
[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

#define FUZZ_CHECK(condition)                                                    \
    do {                                                                         \
        if (!(condition))                                                        \
            ::Fuzz::fail(#condition " at " __FILE__ ":" QT_STRINGIFY(__LINE__)); \
    } while (false)

inline QByteArrayView bytes(const uint8_t *data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The diagnostics of the code under test would bury libFuzzer's own
// output; FUZZ_VERBOSE=1 lets them through. Fatal messages still abort.
inline void quietLogging()
{
    if (qEnvironmentVariableIsSet("FUZZ_VERBOSE"))
        return;
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
}

// For code that needs an application object; made once, never destroyed.
inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "dravia-fuzz";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

// A folder private to this process (mode 0700), made on first use and
// removed when the process ends normally.
inline QTemporaryDir &scratchDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/dravia-fuzz-XXXXXX"));
    if (!dir.isValid())
        fail("cannot create the scratch folder");
    return dir;
}

inline QString scratchPath(const QString &name)
{
    return scratchDir().filePath(name);
}

// Moves every machine location (registry hives, overlays, runtime folder)
// under the scratch folder, so that nothing outside it is read or written.
inline void useScratchMachineRoot()
{
    const QString root = scratchPath(QStringLiteral("root"));
    if (!QDir().mkpath(root))
        fail("cannot create the machine root");
    qputenv("DRAVIA_ROOT", QFile::encodeName(root));
}

// Replaces the file's content with exactly these bytes.
inline void writeFile(const QString &path, QByteArrayView content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(content.data(), content.size()) != content.size())
        fail("cannot write a scratch file");
}

} // namespace Fuzz
