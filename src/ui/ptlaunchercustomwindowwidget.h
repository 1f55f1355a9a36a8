#pragma once

#include "ui/ptcustomwindowbase.h"

#include <QDialog>

#include <functional>

class LauncherWindowContent;
class QHBoxLayout;
class QVBoxLayout;

// The frameless Welcome Screen window. It holds one content widget, made
// by the factory it is given once the country decision has run, and asks
// that content whether it may close.
class PtLauncherCustomWindowWidget : public QDialog, public PtCustomWindowBase
{
    Q_OBJECT
public:
    using ContentFactory = std::function<LauncherWindowContent *(PtLauncherCustomWindowWidget *window, int startupApp)>;

    PtLauncherCustomWindowWidget(int startupApp, const ContentFactory &makeContent, const QString &objectName,
                                 bool modal);
    ~PtLauncherCustomWindowWidget() override;

    int startupApp() const { return m_startupApp; }
    LauncherWindowContent *content() const { return m_content; }

    // While set, every resize centres the window on the work area.
    void setCentering(bool centering) { m_centering = centering; }
    bool isCentering() const { return m_centering; }
    void centerOnWorkArea();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    int m_startupApp;
    QVBoxLayout *m_outerLayout;
    QHBoxLayout *m_innerLayout;
    LauncherWindowContent *m_content = nullptr;
    bool m_centering = false;
};
