// The Welcome Screen's start-up: the time from starting dravia-launcher to
// the Welcome movie's first complete frame (the last of its start-up frames,
// which the launcher names once no other has followed for 200 ms), and in
// the same run the time from starting two floors to their first frames:
// minimalquick (the least a Qt program does to show a Qt Quick scene, to its
// first swapped frame) and hostedquick (the same scene shown the launcher's
// way, a widget hosting the player runtime, marked as the launcher marks
// its frame), with each process's peak memory at that moment. All are real
// processes, offscreen (or on the X display given with --platform xcb)
// with the software scene graph.
// The launcher starts twice in each fresh private machine root: its first
// launch (which registers it and starts its service) and a repeat launch.
//
//   bench_welcome_startup [RUNS] [--launcher PATH] [--minimal PATH] [--hosted PATH] [--platform NAME]
//
// RUNS (default 7) rounds, each starting the programs in turns, after one
// warm-up round that is not counted. The programs are the ones beside this
// one unless named, so an installed launcher can be measured too.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr int lineTimeoutMs = 60000;
constexpr int exitTimeoutMs = 10000;

// Qt's platform plugin for both programs.
QString qpaPlatform = QStringLiteral("offscreen");

struct Program
{
    const char *label;
    QString path;
    // The start of the line that marks the first complete frame.
    QByteArray line;
    // The launcher stays open and is ended once it has drawn; the floors
    // end themselves.
    bool endsItself = false;
    QStringList arguments = {};
    // Started once uncounted in its root first, so that the counted start
    // finds its movie compiled, as the launcher's repeat launch does.
    bool warmsItsRoot = false;
};

QProcessEnvironment environment(const QString &root)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), qpaPlatform);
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

// The marker line, without its line feed, once it has come whole.
std::optional<QByteArray> markerLine(const QByteArray &output, const QByteArray &prefix)
{
    qsizetype at = output.startsWith(prefix) ? 0 : output.indexOf(QByteArray('\n' + prefix));
    if (at < 0)
        return std::nullopt;
    at += output[at] == '\n';
    const qsizetype end = output.indexOf('\n', at);
    if (end < 0)
        return std::nullopt;
    return output.mid(at, end - at);
}

// A marker line may say that its frame came earlier ("... 203 ms ago").
double msAgo(const QByteArray &line)
{
    if (!line.endsWith(" ms ago"))
        return 0;
    const QList<QByteArray> words = line.split(' ');
    return words.size() >= 3 ? words[words.size() - 3].toDouble() : 0;
}

// The most memory the process has had resident so far, in MiB.
double peakResidentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

struct Start
{
    double ms = 0;
    double peakMiB = 0;
};

// From starting the program in the machine root to its line on standard
// error: the time, and the peak memory then; nothing when the line did not
// come. The program's standard error is left in *output.
std::optional<Start> measure(const Program &program, const QString &root, QByteArray *output)
{
    output->clear();
    QProcess process;
    process.setProcessEnvironment(environment(root));
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);

    std::optional<Start> result;
    QElapsedTimer clock;
    clock.start();
    process.start(program.path, program.arguments);
    const QDeadlineTimer deadline(lineTimeoutMs);
    while (process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 0)))) {
        output->append(process.readAllStandardError());
        if (const std::optional<QByteArray> line = markerLine(*output, program.line)) {
            result = Start{double(clock.nsecsElapsed()) / 1e6 - msAgo(*line), peakResidentMiB(process.processId())};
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

struct Series
{
    const char *label;
    QList<double> ms;
    QList<double> peakMiB;
};

// One start; counted into series unless it is a warm-up start.
bool run(const Program &program, const QString &root, const char *label, Series *series)
{
    QByteArray output;
    const std::optional<Start> start = measure(program, root, &output);
    if (!start) {
        std::fprintf(stderr, "%s did not report its first frame within %d s. Its standard error:\n%s\n", program.label,
                     lineTimeoutMs / 1000, output.right(4000).constData());
        return false;
    }
    reportDialogs(program, output);
    if (series) {
        series->ms.append(start->ms);
        series->peakMiB.append(start->peakMiB);
    }
    std::printf("  %-30s %9.1f ms %7.1f MiB%s\n", label, start->ms, start->peakMiB,
                series ? "" : "  (warm-up, not counted)");
    std::fflush(stdout);
    return true;
}

// A round: the launcher's first and repeat launch in a fresh machine root,
// and each floor in a root of its own, the launcher first or last.
bool round(const Program &launcher, const QList<const Program *> &floors, bool launcherFirst, Series *first,
           Series *repeat, const QList<Series *> &floorSeries)
{
    QTemporaryDir root;
    if (!root.isValid()) {
        std::fprintf(stderr, "cannot create a machine root: %s\n", qPrintable(root.errorString()));
        return false;
    }
    const auto launcherRuns = [&] {
        return run(launcher, root.path(), "dravia-launcher, first launch", first)
            && run(launcher, root.path(), "dravia-launcher, repeat launch", repeat);
    };
    const auto floorRuns = [&] {
        for (qsizetype i = 0; i < floors.size(); ++i) {
            QTemporaryDir own;
            if (floors[i]->warmsItsRoot && !run(*floors[i], own.path(), floors[i]->label, nullptr))
                return false;
            if (!run(*floors[i], own.path(), floors[i]->label, floorSeries.value(i)))
                return false;
        }
        return true;
    };
    return launcherFirst ? launcherRuns() && floorRuns() : floorRuns() && launcherRuns();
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
    std::fprintf(stderr,
                 "usage: bench_welcome_startup [RUNS] [--launcher PATH] [--minimal PATH] [--hosted PATH] "
                 "[--platform NAME]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString here = QCoreApplication::applicationDirPath();
    QString launcherPath = here + QLatin1String("/dravia-launcher");
    QString minimalPath = here + QLatin1String("/minimalquick");
    QString hostedPath = here + QLatin1String("/hostedquick");
    int runs = 7;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--launcher") && i + 1 < args.size())
            launcherPath = args[++i];
        else if (args[i] == QLatin1String("--minimal") && i + 1 < args.size())
            minimalPath = args[++i];
        else if (args[i] == QLatin1String("--hosted") && i + 1 < args.size())
            hostedPath = args[++i];
        else if (args[i] == QLatin1String("--platform") && i + 1 < args.size())
            qpaPlatform = args[++i];
        else {
            bool ok = false;
            runs = args[i].toInt(&ok);
            if (!ok || runs < 1)
                return usage();
        }
    }
    const Program launcher{"dravia-launcher", launcherPath, "WelcomeWidget: complete frame painted ", false};
    const Program minimal{"minimal Qt Quick program", minimalPath, "minimalquick: first frame swapped", true};
    const Program hosted{"same scene, hosted", hostedPath, "hostedquick: complete frame painted ", true};
    // The Welcome movie alone in that host: no launcher answers its calls,
    // so it shows without its texts and pods.
    const QString welcomeMovie = QFileInfo(launcherPath).absolutePath() + "/Required/WelcomeScreenContainer.swf";
    const Program hostedWelcome{"Welcome movie, hosted", hostedPath, "hostedquick: complete frame painted ", true,
                                {welcomeMovie},          true};
    for (const Program *program : {&launcher, &minimal, &hosted}) {
        if (!QFileInfo(program->path).isExecutable()) {
            std::fprintf(stderr, "bench_welcome_startup: no program %s\n", qPrintable(program->path));
            return usage();
        }
    }

    std::printf("Start-up to the first complete frame: platform %s, software scene graph, a fresh machine root "
                "per round, Qt %s\n",
                qPrintable(qpaPlatform), qVersion());
    std::printf("launcher: %s\n", qPrintable(launcher.path));
    // The first round pays for loading files from disk into the page cache;
    // the counted rounds compare the programs, not the disk.
    const QList<const Program *> floors{&minimal, &hosted, &hostedWelcome};
    if (!round(launcher, floors, true, nullptr, nullptr, {}))
        return 1;
    Series first{"launcher, first launch", {}, {}};
    Series repeat{"launcher, repeat launch", {}, {}};
    Series minimalSeries{"minimal Qt Quick program", {}, {}};
    Series hostedSeries{"same scene, hosted", {}, {}};
    Series hostedWelcomeSeries{"Welcome movie, hosted", {}, {}};
    for (int i = 0; i < runs; ++i) {
        std::printf("round %d of %d\n", i + 1, runs);
        if (!round(launcher, floors, i % 2 == 0, &first, &repeat,
                   {&minimalSeries, &hostedSeries, &hostedWelcomeSeries}))
            return 1;
    }

    std::printf("\n%-26s %10s %10s %10s %14s\n", qPrintable(QStringLiteral("%1 rounds").arg(runs)), "median", "min",
                "max", "peak memory");
    for (const Series *series : {&first, &repeat, &minimalSeries, &hostedSeries, &hostedWelcomeSeries}) {
        std::printf("%-26s %7.1f ms %7.1f ms %7.1f ms %10.1f MiB\n", series->label, median(series->ms),
                    minimum(series->ms), maximum(series->ms), median(series->peakMiB));
    }
    const auto ratio = [](const char *label, const Series &ours, const Series &floor) {
        std::printf("%-26s %9.2fx %39.2fx\n", label, median(ours.ms) / median(floor.ms),
                    median(ours.peakMiB) / median(floor.peakMiB));
    };
    ratio("first / minimal", first, minimalSeries);
    ratio("repeat / minimal", repeat, minimalSeries);
    ratio("hosted / minimal", hostedSeries, minimalSeries);
    ratio("repeat / hosted", repeat, hostedSeries);
    ratio("repeat / Welcome, hosted", repeat, hostedWelcomeSeries);
    return 0;
}
