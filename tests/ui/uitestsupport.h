#pragma once

#include "settings/launcherfolders.h"
#include "ui/launcherpixmaps.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>

// The chrome images from the source tree, as start-up would load them.
class ChromeImages
{
public:
    ChromeImages()
    {
        LauncherFolders::setAssetsFolder(ASSETS_COMMON);
        gLauncherPixmaps = LauncherPixmaps::load().release();
    }
    ~ChromeImages()
    {
        delete gLauncherPixmaps;
        gLauncherPixmaps = nullptr;
    }
};

// Answers a modal dialog of the given object name each time it is shown:
// the action runs from the dialog's own event loop. A dialog the action
// leaves open is rejected after a while, so a failing test cannot hang.
class DialogAnswerer : public QObject
{
public:
    DialogAnswerer(const QString &objectName, std::function<void(QDialog *)> action)
        : m_objectName(objectName)
        , m_action(std::move(action))
    {
        qApp->installEventFilter(this);
    }
    ~DialogAnswerer() override { qApp->removeEventFilter(this); }

    int timesShown() const { return m_shown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (event->type() != QEvent::Show || !dialog || dialog->objectName() != m_objectName)
            return false;
        ++m_shown;
        QPointer<QDialog> guarded(dialog);
        QTimer::singleShot(0, this, [this, guarded] {
            if (guarded)
                m_action(guarded);
        });
        QTimer::singleShot(10000, dialog, [guarded] {
            if (guarded && guarded->isVisible())
                guarded->reject();
        });
        return false;
    }

private:
    QString m_objectName;
    std::function<void(QDialog *)> m_action;
    int m_shown = 0;
};
