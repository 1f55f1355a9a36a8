// The Welcome Screen's start-up: the time from starting dravia-launcher to
// the Welcome movie's first painted frame, and in the same run the time from
// starting minimalquick (the least a Qt program does to show a Qt Quick
// scene) to its first swapped frame. Both are real processes, offscreen with
// the software scene graph, each start in a fresh private machine root that
// is removed afterwards.
//
//   bench_welcome_startup [RUNS] [--launcher PATH] [--minimal PATH]
//
// RUNS (default 7) starts of each, alternating, after one warm-up start of
// each that is not counted. The programs are the ones beside this one unless
// named, so an installed launcher can be measured too.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr int lineTimeoutMs = 60000;
constexpr int exitTimeoutMs = 10000;

struct Program
{
    const char *label;
    QString path;
    // The line, without its line feed, that marks the first frame.
    QByteArray line;
    // The launcher stays open and is ended once it has drawn; the minimal
    // program ends itself.
    bool endsItself = false;
};

QProcessEnvironment environment(const QString &root)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    env.insert(QStringLiteral("DRAVIA_ROOT"), root);
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en_US"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("DRAVIA_SERVICE_CONTROL"), QStringLiteral("true"));
    env.insert(QStringLiteral("DRAVIA_AUTO_DISMISS_DIALOGS"), QStringLiteral("1"));
    // A copy of the debug output in a file is work the launcher does not do
    // for a user, and played input would change what it does.
    env.remove(QStringLiteral("DRAVIA_DEBUG_LOG"));
    env.remove(QStringLiteral("DRAVIA_INPUT_PLAYBACK"));
    return env;
}

bool hasLine(const QByteArray &output, const QByteArray &line)
{
    const QByteArray whole = line + '\n';
    return output.startsWith(whole) || output.contains(QByteArray('\n' + whole));
}

// Milliseconds from starting the program to its line on standard error;
// nothing when the line did not come. The program's standard error is left
// in *output.
std::optional<double> measure(const Program &program, QByteArray *output)
{
    output->clear();
    QTemporaryDir root;
    if (!root.isValid()) {
        *output = "cannot create a machine root: " + root.errorString().toUtf8();
        return std::nullopt;
    }
    QProcess process;
    process.setProcessEnvironment(environment(root.path()));
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);

    std::optional<double> result;
    QElapsedTimer clock;
    clock.start();
    process.start(program.path, QStringList());
    const QDeadlineTimer deadline(lineTimeoutMs);
    while (process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 0)))) {
        output->append(process.readAllStandardError());
        if (hasLine(*output, program.line)) {
            result = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    if (!process.waitForFinished(program.endsItself ? exitTimeoutMs : 0)) {
        process.kill();
        process.waitForFinished(-1);
    }
    output->append(process.readAllStandardError());
    if (process.error() == QProcess::FailedToStart)
        output->append(process.errorString().toUtf8());
    return result;
}

// What the program wrote before its frame that a reader of the figures
// should know about: a modal box on the way adds its dismissal time.
void reportDialogs(const Program &program, const QByteArray &output)
{
    const QByteArray before = output.left(output.indexOf(program.line));
    for (const QByteArray &line : before.split('\n')) {
        if (line.startsWith("dialog: "))
            std::printf("  note: %s showed a box before its first frame: %s\n", program.label, line.constData());
    }
}

bool run(const Program &program, QList<double> *counted)
{
    QByteArray output;
    const std::optional<double> ms = measure(program, &output);
    if (!ms) {
        std::fprintf(stderr, "%s did not report its first frame within %d s. Its standard error:\n%s\n", program.label,
                     lineTimeoutMs / 1000, output.right(4000).constData());
        return false;
    }
    reportDialogs(program, output);
    if (counted)
        counted->append(*ms);
    std::printf("  %-26s %9.1f ms%s\n", program.label, *ms, counted ? "" : "  (warm-up, not counted)");
    std::fflush(stdout);
    return true;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double minimum(const QList<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

double maximum(const QList<double> &values)
{
    return *std::max_element(values.begin(), values.end());
}

int usage()
{
    std::fprintf(stderr, "usage: bench_welcome_startup [RUNS] [--launcher PATH] [--minimal PATH]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString here = QCoreApplication::applicationDirPath();
    QString launcherPath = here + QLatin1String("/dravia-launcher");
    QString minimalPath = here + QLatin1String("/minimalquick");
    int runs = 7;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--launcher") && i + 1 < args.size())
            launcherPath = args[++i];
        else if (args[i] == QLatin1String("--minimal") && i + 1 < args.size())
            minimalPath = args[++i];
        else {
            bool ok = false;
            runs = args[i].toInt(&ok);
            if (!ok || runs < 1)
                return usage();
        }
    }
    const Program launcher{"dravia-launcher", launcherPath, "WelcomeWidget: first frame painted", false};
    const Program minimal{"minimal Qt Quick program", minimalPath, "minimalquick: first frame swapped", true};
    for (const Program *program : {&launcher, &minimal}) {
        if (!QFileInfo(program->path).isExecutable()) {
            std::fprintf(stderr, "bench_welcome_startup: no program %s\n", qPrintable(program->path));
            return usage();
        }
    }

    std::printf("Start-up to the first frame: offscreen, software scene graph, a fresh machine root per "
                "start, Qt %s\n",
                qVersion());
    std::printf("launcher: %s\n", qPrintable(launcher.path));
    // The first start of each pays for loading files from disk into the
    // page cache; the counted starts compare the programs, not the disk.
    if (!run(launcher, nullptr) || !run(minimal, nullptr))
        return 1;
    QList<double> launcherMs;
    QList<double> minimalMs;
    for (int i = 0; i < runs; ++i) {
        std::printf("run %d of %d\n", i + 1, runs);
        const bool launcherFirst = i % 2 == 0;
        if (!run(launcherFirst ? launcher : minimal, launcherFirst ? &launcherMs : &minimalMs)
            || !run(launcherFirst ? minimal : launcher, launcherFirst ? &minimalMs : &launcherMs))
            return 1;
    }

    std::printf("\n%-26s %12s %12s %12s\n", qPrintable(QStringLiteral("%1 starts each").arg(runs)), "median", "min",
                "max");
    const auto row = [](const Program &program, const QList<double> &ms) {
        std::printf("%-26s %9.1f ms %9.1f ms %9.1f ms\n", program.label, median(ms), minimum(ms), maximum(ms));
    };
    row(launcher, launcherMs);
    row(minimal, minimalMs);
    std::printf("%-26s %11.2fx %11.2fx\n", "launcher / minimal", median(launcherMs) / median(minimalMs),
                minimum(launcherMs) / minimum(minimalMs));
    return 0;
}
