#pragma once

#include <QApplication>

#include <functional>

namespace LauncherWindow {

// The launcher's application object. Its timer drives the messaging
// library on the main thread: every tick pumps.
class LauncherApp : public QApplication
{
    Q_OBJECT
public:
    LauncherApp(int &argc, char **argv);
    ~LauncherApp() override;

    virtual QString applicationKey() const;

    // Starts the 500 ms pump timer that calls pump.
    void startPumpTimer(const std::function<void()> &pump);
    int timerId() const { return m_timerId; }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    int m_timerId = 0;
    std::function<void()> m_pump;
};

} // namespace LauncherWindow
