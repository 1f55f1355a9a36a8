/*
 * Plays scripted input on the main window for unattended runs. InstallInputPlayback polls every 50
 * ms until the window is visible and then starts play. Each step of play schedules the next with a
 * single-shot timer, so the event loop runs between steps. Mouse and drag events are sent straight
 * to the widget at a point in window coordinates, and keys and text go to the focused widget.
 * lastDragTarget links a drag to a later dragleave.
 */
#include "launcher/inputplayback.h"

#include "launcher/launcherlogging_p.h"
#include "ui/launchhelpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

// Only the left button is used: a press reports it held, a release reports it as the changed
// button with none held, and a move reports no button.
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

// The widget that takes files dropped at the point, as the system finds it.
QWidget *dropTargetAt(QPoint inWindow)
{
    QWidget *window = MainWindow();
    QWidget *target = window ? window->childAt(inWindow) : nullptr;
    // Walks up from the child under the point to the first ancestor that accepts drops. When no
    // child lies under the point, there is no target.
    while (target && !target->acceptDrops())
        target = target->parentWidget();
    return target;
}

QPointer<QWidget> lastDragTarget;

// Files dragged to the point: entering, moving and, when drop is true,
// dropping there. The files are separated by '|'.
void sendDrag(QPoint inWindow, const QString &files, bool drop)
{
    QWidget *target = dropTargetAt(inWindow);
    if (!target)
        return;
    QMimeData data;
    QList<QUrl> urls;
    // SkipEmptyParts drops empty names from a doubled or trailing '|', so "a.jpg||b.jpg|" gives
    // two URLs.
    for (const QString &file : files.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        urls.append(QUrl::fromLocalFile(file));
    data.setUrls(urls);
    const QPointF local = target->mapFrom(MainWindow(), QPointF(inWindow));
    QDragEnterEvent enter(local.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(local.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    // Remembered so that a later dragleave reaches the widget the drag entered; a drop ends the
    // drag and clears it.
    lastDragTarget = target;
    if (!drop)
        return;
    QDropEvent dropped(local, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    lastDragTarget = nullptr;
}

void sendDragLeave()
{
    // The QPointer becomes null if that widget was destroyed, so a dragleave after that sends
    // nothing.
    if (!lastDragTarget)
        return;
    QDragLeaveEvent leave;
    QApplication::sendEvent(lastDragTarget, &leave);
    lastDragTarget = nullptr;
}

// Keys go where the user's would: to the widget with the keyboard focus,
// in whichever window has it.
QWidget *keyTarget()
{
    if (QWidget *focus = QApplication::focusWidget())
        return focus;
    QWidget *window = MainWindow();
    if (!window)
        return nullptr;
    QWidget *focus = window->focusWidget();
    return focus ? focus : window;
}

void sendKeyEvent(QWidget *target, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers,
                  const QString &text = {})
{
    QKeyEvent event(type, key, modifiers, text);
    QApplication::sendEvent(target, &event);
}

// A key such as "Tab", "Shift+Tab", "Return" or "Down", pressed and
// released; its modifiers go down before it and up after it, and Shift+Tab
// comes as Backtab, as from a keyboard.
void sendKey(const QString &name)
{
    // Only the first key of the sequence is played; for example, "Shift+Tab" parses to Tab with
    // the Shift modifier.
    const QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::PortableText);
    QWidget *target = keyTarget();
    if (sequence.isEmpty() || !target)
        return;
    const Qt::KeyboardModifiers modifiers = sequence[0].keyboardModifiers();
    Qt::Key key = sequence[0].key();
    if (key == Qt::Key_Tab && modifiers.testFlag(Qt::ShiftModifier))
        key = Qt::Key_Backtab;
    // Modifier keys go down in this order, and each press carries the modifiers held so far; they
    // are released in the same order.
    static const std::pair<Qt::KeyboardModifier, Qt::Key> modifierKeys[]
        = {{Qt::ShiftModifier, Qt::Key_Shift}, {Qt::ControlModifier, Qt::Key_Control}, {Qt::AltModifier, Qt::Key_Alt}};
    Qt::KeyboardModifiers held;
    for (const auto &[modifier, modifierKey] : modifierKeys) {
        if (modifiers.testFlag(modifier)) {
            held |= modifier;
            sendKeyEvent(target, QEvent::KeyPress, modifierKey, held);
        }
    }
    // Only Space carries text, so a widget that acts on text sees it; other named keys send none.
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    sendKeyEvent(target, QEvent::KeyPress, key, modifiers, text);
    sendKeyEvent(target, QEvent::KeyRelease, key, modifiers, text);
    for (const auto &[modifier, modifierKey] : modifierKeys) {
        if (held.testFlag(modifier)) {
            held &= ~modifier;
            sendKeyEvent(target, QEvent::KeyRelease, modifierKey, held);
        }
    }
}

// Typed text, one character after another.
void sendText(const QString &text)
{
    QWidget *target = keyTarget();
    if (!target)
        return;
    for (const QChar character : text) {
        // Key_unknown with the character as its text, and no modifier, even for capitals.
        sendKeyEvent(target, QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        sendKeyEvent(target, QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
    }
}

// Plays the steps from index on, one after another on the event loop.
void play(const QStringList &steps, int index)
{
    // Stops once the steps run out or the main window is gone, which ends the chain of timers.
    if (index >= steps.size() || !MainWindow())
        return;
    const QStringList words = steps.at(index).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The next step runs from the event loop, so events queued by this step are handled first; the
    // list is copied into the lambda.
    const auto next
        = [steps, index](int delay) { QTimer::singleShot(delay, qApp, [steps, index] { play(steps, index + 1); }); };
    if (words.size() == 2 && words[0] == QLatin1String("wait")) {
        // A wait step only delays the next one; a delay that is not a number waits 0 ms.
        next(words[1].toInt());
        return;
    }
    if (words.size() >= 4 && (words[0] == QLatin1String("drag") || words[0] == QLatin1String("drop"))) {
        // The files are the rest of the step, spaces and all.
        const QString files = steps.at(index).trimmed().section(QLatin1Char(' '), 3);
        qCInfo(lcLauncher).noquote() << QStringLiteral("input: %1").arg(steps.at(index).trimmed());
        sendDrag(QPoint(words[1].toInt(), words[2].toInt()), files, words[0] == QLatin1String("drop"));
    } else if (words.size() == 2 && words[0] == QLatin1String("key")) {
        qCInfo(lcLauncher).noquote() << QStringLiteral("input: key %1").arg(words[1]);
        sendKey(words[1]);
    } else if (words.size() >= 2 && words[0] == QLatin1String("type")) {
        // The text is the rest of the step, trailing spaces and all; it is
        // not written out, as it may be a password.
        qCInfo(lcLauncher).noquote() << "input: type";
        const QString step = steps.at(index);
        // Skips "type" and the single space after it, keeping the rest of the raw step.
        const qsizetype start = step.indexOf(QLatin1String("type")) + 5;
        sendText(step.mid(start));
    } else if (words.size() == 1 && words[0] == QLatin1String("dragleave")) {
        qCInfo(lcLauncher).noquote() << "input: dragleave";
        sendDragLeave();
    } else if (words.size() == 3) {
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
    // Split on ';' with empty steps dropped, so "wait 500; click 560 300" gives two steps, each
    // simplified later.
    const QStringList steps = script.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    auto *watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, qApp, [watch, steps] {
        QWidget *window = MainWindow();
        // Ticks before the main window is visible do nothing, and the timer keeps firing until it
        // is.
        if (!window || !window->isVisible())
            return;
        watch->deleteLater();
        play(steps, 0);
    });
    watch->start(50);
}
