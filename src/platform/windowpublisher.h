#pragma once

#include "platform/mailslot.h"
#include "platform/process.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QSocketNotifier;
class QWidget;

namespace Platform {

// Publishes this process's top-level windows in the per-user window table
// and brings one forward when another process asks for it. The table file
// follows title changes and is removed when the last window goes.
class WindowPublisher : public QObject
{
    Q_OBJECT
public:
    static WindowPublisher *instance();

    // Publishes the window under the given class name until it is destroyed.
    void publish(QWidget *window, const QString &className);
    void withdraw(QWidget *window);

    // Restores, raises and activates the window, and the dialog or pop-up
    // it shows on top, if any. A window that was hidden, not minimised, is
    // not shown again: another visible window of the application is brought
    // forward instead, if there is one. With an activation token the window
    // system is told that the user asked for it (see ActivationToken).
    static void bringForward(QWidget *window, const QByteArray &activationToken = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowPublisher();
    ~WindowPublisher() override;
    void writeTable();
    void readRequests();

    struct Published
    {
        QPointer<QWidget> window;
        QString className;
    };

    StartedProcess m_self;
    QHash<quint64, Published> m_windows;
    quint64 m_nextId = 1;
    Mailslot m_requests;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace Platform
