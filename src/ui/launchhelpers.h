#pragma once

#include "settings/suiteapplication.h"

#include <QString>

class QWidget;

// The error box for a start of the Editor or Organizer that failed; the
// parent window is shown again afterwards.
void ShowLaunchError(QWidget *parentWindow, SuiteApplication application);

// The message shown when files of the installation are missing.
void ShowMissingFilesMessage(QWidget *parent);

// Whether a URL that cannot be opened is reported to the user.
enum class UrlFailure { Silent, Reported };

// Opens a URL with the desktop's handler; on failure, with Reported, a
// warning box on widget says so. False when the handler could not be
// started; a handler that starts and then fails is reported when it ends,
// without waiting for it here.
bool OpenUrl(QWidget *widget, const QString &url, UrlFailure failure);

// The Inspiration Browser's program, under the program-files folder.
QString InspirationBrowserPath();
// Starts the Inspiration Browser, or offers its download page when it
// cannot be started. premium selects the account's settings flag.
void LaunchInspirationBrowser(QWidget *widget, bool premium);

// The process's main window, the parent of later message boxes.
QWidget *MainWindow();
void SetMainWindow(QWidget *window);
