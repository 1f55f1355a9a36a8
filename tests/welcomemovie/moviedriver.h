#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QMouseEvent>
#include <QPoint>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

// Driving the Welcome movies in player widgets as a user would.

// A movie of the build's "Required" folder.
inline QString requiredFile(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QLatin1String("/Required/") + name;
}

// Sent directly: moving the pointer of the offscreen platform sends nothing.
inline void moveMouse(QWidget *widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// The pointer arrives before it presses, as a user's does; Qt Quick tracks
// hover from the moves alone.
inline void click(QWidget *widget, QPoint at)
{
    moveMouse(widget, at);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

// The frame (or part of it) once the movie stopped changing.
inline QImage settledGrab(QWidget &widget, QRect area = QRect(QPoint(0, 0), QSize(-1, -1)))
{
    QImage last = widget.grab(area).toImage();
    for (int i = 0; i < 60; ++i) {
        QTest::qWait(50);
        const QImage next = widget.grab(area).toImage();
        if (next == last)
            return next;
        last = next;
    }
    return last;
}

// The click points the Welcome movie documents at its top.
inline QHash<QString, QPoint> documentedPoints()
{
    QHash<QString, QPoint> points;
    QFile movie(requiredFile(QStringLiteral("WelcomeScreenContainer.swf")));
    if (!movie.open(QIODevice::ReadOnly | QIODevice::Text))
        return points;
    static const QRegularExpression point(QStringLiteral("([A-Za-z][\\w .'-]*?):\\s*\\((\\d+), (\\d+)\\)"));
    while (!movie.atEnd()) {
        const QString line = QString::fromUtf8(movie.readLine());
        if (!line.startsWith(QLatin1String("//")))
            break;
        for (const QRegularExpressionMatch &match : point.globalMatch(line))
            points.insert(match.captured(1).trimmed(), QPoint(match.captured(2).toInt(), match.captured(3).toInt()));
    }
    return points;
}

#include "player/qtkinemoplayer.h"

#include <QObject>
#include <QVariant>

// A call a movie made to a test host.
struct HostCall
{
    QString name;
    QVariantList args;
};

// A test host's record of the calls a movie made. Subclasses declare one
// slot per host function, with the argument types the real host declares,
// so that a call with a wrong type is dropped here as it would be there.
class HostCallLog : public QObject
{
public:
    QList<HostCall> calls;

    // The argument lists of every call of `name`.
    QList<QVariantList> of(const QString &name) const
    {
        QList<QVariantList> found;
        for (const HostCall &call : calls) {
            if (call.name == name)
                found.append(call.args);
        }
        return found;
    }
    qsizetype indexOf(const QString &name) const
    {
        for (qsizetype i = 0; i < calls.size(); ++i) {
            if (calls[i].name == name)
                return i;
        }
        return -1;
    }
    qsizetype indexOf(const QString &name, const QVariantList &args) const
    {
        for (qsizetype i = 0; i < calls.size(); ++i) {
            if (calls[i].name == name && calls[i].args == args)
                return i;
        }
        return -1;
    }

protected:
    // Registers each (movie function, slot) pair on the player.
    template<size_t N> void registerOn(QtKinemoPlayer &player, const char *const (&functions)[N][2])
    {
        for (const auto &function : functions)
            player.registerCallback(QLatin1String(function[0]), this, QLatin1String(function[1]), QVariant());
    }
    void add(const char *name, const QVariantList &args) { calls.append({QString::fromLatin1(name), args}); }
};

// Shows the player and loads the Welcome movie the way the host does: the
// host's functions are registered only after loadMovie() returned, so the
// movie's first calls wait for them. True once the movie reported in.
template<typename Host> bool loadWelcomeMovie(QtKinemoPlayer &player, Host &host)
{
    player.resize(800, 480);
    player.show();
    if (!QTest::qWaitForWindowExposed(&player))
        return false;
    player.setFocus();
    if (player.loadMovie(0, requiredFile(QStringLiteral("WelcomeScreenContainer.swf")), 1) != 0)
        return false;
    host.attach(player);
    return QTest::qWaitFor([&] { return !host.of(QStringLiteral("WelcomeScreen_ContainerInitialized")).isEmpty(); });
}
