// The floor for the Welcome Screen's start-up: the least a Qt program does
// to show a Qt Quick scene. Writes one line to standard error when its first
// frame has been swapped, then exits.

#include <QGuiApplication>
#include <QQuickView>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQuickView view;
    // The threaded render loop swaps on its own thread: write there, quit
    // through the event loop.
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &app,
        [&app] {
            std::fputs("minimalquick: first frame swapped\n", stderr);
            std::fflush(stderr);
            QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
        },
        static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
    view.setSource(QUrl(QStringLiteral("qrc:/bench/minimalquick.qml")));
    if (view.status() != QQuickView::Ready)
        return 1;
    view.show();
    return app.exec();
}
