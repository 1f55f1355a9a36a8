// Measures our player runtime in the player widget at 800 × 500: the CPU
// cost per frame of a movie that never stops moving, against a bare Qt
// Quick window playing the same scene with the same software renderer,
// the two taking turns round after round; and the CPU time a still movie
// takes over 10 seconds once it has drawn.

#include "countingplayer.h"

#include <QApplication>
#include <QEventLoop>
#include <QQuickView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int Rounds = 7;
constexpr int RoundMs = 2000;
const QString AnimatedMovie = QStringLiteral(MOVIES_DIR "/Animated.qml");

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Waits in the event loop itself; QTest::qWait would poll and cost CPU.
void idle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool show(CountingPlayer &player, const QString &movie)
{
    player.resize(800, 500);
    player.show();
    if (!QTest::qWaitForWindowExposed(&player))
        return false;
    if (player.loadMovie(0, movie, 1) != 0)
        return false;
    return QTest::qWaitFor([&] { return player.blits > 0; });
}

// CPU milliseconds per frame while frames() counts up for RoundMs.
template<typename Frames> double cpuPerFrame(Frames frames)
{
    const int before = frames();
    const double cpuBefore = cpuSeconds();
    idle(RoundMs);
    const int counted = frames() - before;
    return counted > 0 ? (cpuSeconds() - cpuBefore) * 1000 / counted : 0.0;
}

double playerRound()
{
    CountingPlayer player;
    if (!show(player, AnimatedMovie))
        return 0;
    // One moving square changes one band of rows: one blit a frame.
    return cpuPerFrame([&] { return player.blits; });
}

double bareQuickRound()
{
    QQuickView view;
    int frames = 0;
    QObject::connect(&view, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
    view.setSource(QUrl::fromLocalFile(AnimatedMovie));
    view.show();
    if (!QTest::qWaitFor([&] { return frames > 0; }))
        return 0;
    return cpuPerFrame([&] { return frames; });
}

void report(const char *name, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::printf("  %-16s %.3f ms CPU per frame, median (%.3f-%.3f)\n", name, values[values.size() / 2], values.front(),
                values.back());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The runtime renders with Qt Quick's software renderer; so does the baseline.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);

    std::vector<double> ours;
    std::vector<double> bare;
    for (int round = 0; round < Rounds; ++round) {
        ours.push_back(playerRound());
        bare.push_back(bareQuickRound());
        if (ours.back() <= 0 || bare.back() <= 0)
            return 1;
    }
    std::printf("animated movie, 800 x 500, %d rounds of %d ms each, taking turns:\n", Rounds, RoundMs);
    report("player", ours);
    report("bare Qt Quick", bare);
    std::sort(ours.begin(), ours.end());
    std::sort(bare.begin(), bare.end());
    std::printf("  player / bare: %.2fx\n", ours[ours.size() / 2] / bare[bare.size() / 2]);

    CountingPlayer still;
    if (!show(still, QStringLiteral(MOVIES_DIR "/Still.qml")))
        return 1;
    QTest::qWait(500);
    const int blitsBefore = still.blits;
    const double cpuBefore = cpuSeconds();
    idle(10000);
    std::printf("still movie: %.1f ms CPU in 10 s, %d blits\n", (cpuSeconds() - cpuBefore) * 1000,
                still.blits - blitsBefore);
    return 0;
}
