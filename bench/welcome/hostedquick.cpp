// The floor for the Welcome Screen's start-up in the launcher's shape: a
// widget program that shows a movie through the player runtime, the same
// small scene as minimalquick. Its marker line is the launcher's: the last
// frame the player widget painted, written once no other has followed for
// 200 ms.

#include "player/qtkinemoplayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace {

class FramesWatcher : public QObject
{
public:
    explicit FramesWatcher(QWidget *player)
        : m_player(player)
    {
        m_settle.setSingleShot(true);
        m_settle.setInterval(200);
        connect(&m_settle, &QTimer::timeout, this, [this] {
            std::fprintf(stderr, "hostedquick: complete frame painted %lld ms ago\n",
                         static_cast<long long>(m_lastFrame.elapsed()));
            std::fflush(stderr);
            QCoreApplication::quit();
        });
        player->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_player && event->type() == QEvent::Paint) {
            m_lastFrame.start();
            m_settle.start();
        }
        return false;
    }

private:
    QWidget *m_player;
    QTimer m_settle;
    QElapsedTimer m_lastFrame;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QtKinemoPlayer player;
    player.resize(800, 480);
    // Another movie may be named, to time it without the launcher around it.
    const QString movie = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(MINIMAL_MOVIE);
    if (player.loadMovie(0, movie, 1) != 0)
        return 1;
    FramesWatcher watcher(&player);
    player.show();
    return app.exec();
}
