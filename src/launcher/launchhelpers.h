#pragma once

#include <QString>

class QWidget;

enum class LaunchApplication { Editor, Organizer };

// The maker's web site and the pages the launcher opens on it. Read from
// the machine settings (HKLM\SOFTWARE\Velmor\Ombrex Dravia\9.0\Web, values
// "Site", "TutorialURL", "InspirationBrowserDownload"), with defaults.
QString MakerWebSite();
QString MakerTutorialPage();
QString InspirationBrowserDownloadUrl();
// The membership account service's host name, from the same key (value
// "AccountServer").
QString AccountServerHost();
// The server of the upgrade window's movies, as a base address with its
// scheme: value "CommerceContentServer" of the same key, either a host name
// (reached over https) or a whole http(s) address such as
// http://127.0.0.1:8080; default https://content.velmor.example. A value
// that is neither is reported in the debug output and the default used.
QString CommerceContentServer();

// The error box for a start of the Editor or Organizer that failed; the
// parent window is shown again afterwards.
void ShowLaunchError(QWidget *parentWindow, LaunchApplication application);

// Opens a URL with the desktop's handler; on failure, with showError set,
// a warning box on widget says so. False when the handler could not be
// started; a handler that starts and then fails is reported when it ends,
// without waiting for it here.
bool OpenUrl(QWidget *widget, const QString &url, bool showError);

// The Inspiration Browser's program, under the program-files folder.
QString InspirationBrowserPath();
// Starts the Inspiration Browser, or offers its download page when it
// cannot be started. premium selects the account's settings flag.
void LaunchInspirationBrowser(QWidget *widget, bool premium);

// The process's main window, the parent of later message boxes.
QWidget *MainWindow();
void SetMainWindow(QWidget *window);
