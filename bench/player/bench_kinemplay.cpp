// Measures our player runtime in the player widget at 800 × 500: the CPU
// cost per frame of a movie that never stops moving, and the CPU time a
// still movie takes over 10 seconds once it has drawn.

#include "countingplayer.h"

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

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

bool show(CountingPlayer &player, const char *movie)
{
    player.resize(800, 500);
    player.show();
    if (!QTest::qWaitForWindowExposed(&player))
        return false;
    if (player.loadMovie(0, QStringLiteral(MOVIES_DIR "/") + QLatin1String(movie), 1) != 0)
        return false;
    return QTest::qWaitFor([&] { return player.blits > 0; });
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    {
        CountingPlayer animated;
        if (!show(animated, "Animated.qml"))
            return 1;
        // One moving square changes one band of rows: one blit a frame.
        const int blitsBefore = animated.blits;
        const double cpuBefore = cpuSeconds();
        idle(5000);
        const int frames = animated.blits - blitsBefore;
        const double cpu = cpuSeconds() - cpuBefore;
        std::printf("animated movie: %d frames in 5 s, %.3f ms CPU per frame\n", frames,
                    frames ? cpu * 1000 / frames : 0.0);
    }
    {
        CountingPlayer still;
        if (!show(still, "Still.qml"))
            return 1;
        QTest::qWait(500);
        const int blitsBefore = still.blits;
        const double cpuBefore = cpuSeconds();
        idle(10000);
        std::printf("still movie: %.1f ms CPU in 10 s, %d blits\n", (cpuSeconds() - cpuBefore) * 1000,
                    still.blits - blitsBefore);
    }
    return 0;
}
