#include "launcher/inputplayback.h"

#include "launcher/launcherlogging_p.h"
#include "ui/launchhelpers.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

void sendMouse(QEvent::Type type, QPoint inWindow)
{
    QWidget *window = MainWindow();
    if (!window)
        return;
    QWidget *target = window->childAt(inWindow);
    if (!target)
        target = window;
    const QPointF local = target->mapFrom(window, inWindow);
    const QPointF global = window->mapToGlobal(inWindow);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Plays the steps from index on, one after another on the event loop.
void play(const QStringList &steps, int index)
{
    if (index >= steps.size() || !MainWindow())
        return;
    const QStringList words = steps.at(index).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto next
        = [steps, index](int delay) { QTimer::singleShot(delay, qApp, [steps, index] { play(steps, index + 1); }); };
    if (words.size() == 2 && words[0] == QLatin1String("wait")) {
        next(words[1].toInt());
        return;
    }
    if (words.size() == 3) {
        const QPoint point(words[1].toInt(), words[2].toInt());
        qCInfo(lcLauncher).noquote() << QStringLiteral("input: %1").arg(words.join(QLatin1Char(' ')));
        if (words[0] == QLatin1String("press") || words[0] == QLatin1String("click"))
            sendMouse(QEvent::MouseButtonPress, point);
        if (words[0] == QLatin1String("release") || words[0] == QLatin1String("click"))
            sendMouse(QEvent::MouseButtonRelease, point);
        if (words[0] == QLatin1String("move"))
            sendMouse(QEvent::MouseMove, point);
    } else if (!words.isEmpty()) {
        qCInfo(lcLauncher).noquote() << QStringLiteral("input: unknown step \"%1\"").arg(steps.at(index));
    }
    next(0);
}

} // namespace

void InstallInputPlayback()
{
    const QString script = qEnvironmentVariable("DRAVIA_INPUT_PLAYBACK");
    if (script.isEmpty())
        return;
    const QStringList steps = script.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    auto *watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, qApp, [watch, steps] {
        QWidget *window = MainWindow();
        if (!window || !window->isVisible())
            return;
        watch->deleteLater();
        play(steps, 0);
    });
    watch->start(50);
}
