// A launcher-like process for the single-instance tests: it takes the
// instance mutex, publishes a minimised window and says when it is brought
// forward. It ends on its own after a minute.
#include "launcher/singleinstance.h"
#include "platform/debugoutput.h"
#include "platform/windowpublisher.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

void say(const char *text)
{
    std::puts(text);
    std::fflush(stdout);
}

class StateWatcher : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::WindowStateChange && window && !window->isMinimized())
            say("restored");
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    Platform::installDebugOutput();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString caption = args.value(1);
    say(IsAnotherInstanceRunning(caption.toUtf8(), "zavlauncher", Activation::None) ? "other" : "owner");

    QWidget window;
    window.setWindowTitle(args.value(2));
    window.resize(200, 100);
    StateWatcher watcher;
    window.installEventFilter(&watcher);
    window.showMinimized();
    Platform::WindowPublisher::instance()->publish(&window, QStringLiteral("zavlauncher"));
    if (args.value(3) == QLatin1String("closing"))
        MarkInstanceClosing(caption);
    say("ready");
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}
