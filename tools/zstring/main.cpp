/*
 * Entry point of the zstring tool. The first argument picks a command, the rest go to that
 * command's Run function, and its return value becomes the exit code. Help and version print on
 * standard output with code 0. Anything else, including no argument, prints the short usage on
 * standard error and exits 2.
 */
#include "platform/debugoutput.h"
#include "toolcommands.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

const char Usage[] = "usage: zstring compile IN.txt OUT.dct [--big-endian] [--locale NAME]\n"
                     "       zstring dump FILE\n"
                     "       zstring lookup FILE 'ZSTRING'\n"
                     "Run 'zstring --help' for more.\n";

const char Help[] = "Usage: zstring compile IN.txt OUT.dct [--big-endian] [--locale NAME]\n"
                    "  or:  zstring dump FILE\n"
                    "  or:  zstring lookup FILE 'ZSTRING'\n"
                    "Compiles, prints and queries the ZString dictionaries that localize the\n"
                    "Ombrex Dravia launcher.\n"
                    "\n"
                    "Commands:\n"
                    "  compile  write a text dictionary (UTF-8, or UTF-16 with a byte-order mark)\n"
                    "           as a binary dictionary, version 2.7; the locale name defaults to\n"
                    "           en_US\n"
                    "  dump     print a dictionary of any form as UTF-8 text, sorted by key\n"
                    "  lookup   load FILE as the launcher does and print the ZString's text\n"
                    "\n"
                    "Exit status: 0 done, 1 unreadable or malformed input, 2 wrong arguments.\n"
                    "\n"
                    "Options:\n"
                    "  -h, --help  print this help and exit\n"
                    "  --version   print the version and exit\n";

} // namespace

void PrintError(const QString &message)
{
    // The line is converted to the local 8-bit encoding so the terminal shows non-ASCII paths and
    // messages in the user's locale.
    std::fputs(("zstring: " + message + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
}

int main(int argc, char *argv[])
{
    Platform::installDebugOutput();
    QCoreApplication app(argc, argv);
    // mid(1) drops the program path. An empty list leaves the command null, which matches no
    // branch.
    QStringList arguments = app.arguments().mid(1);
    const QString command = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (command == QLatin1String("compile"))
        return RunCompile(arguments);
    if (command == QLatin1String("dump"))
        return RunDump(arguments);
    if (command == QLatin1String("lookup"))
        return RunLookup(arguments);
    // Only recognized as the first argument. In "zstring dump --help", the --help reaches RunDump
    // as an ordinary argument.
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        std::fputs(Help, stdout);
        return 0;
    }
    if (command == QLatin1String("--version")) {
        // DRAVIA_VERSION_TEXT must expand to a string literal, since it is joined to the
        // neighbouring literals at compile time.
        std::fputs("zstring " DRAVIA_VERSION_TEXT "\n", stdout);
        return 0;
    }
    std::fputs(Usage, stderr);
    return 2;
}
