#pragma once

#include "settings/suiteapplication.h"

#include <QString>

#include <functional>

// The launcher's own use of messaging: its script engine, its context as
// "zavlauncher-9.0" and its component, and the calls that message, query
// and raise the Editor, the Organizer and the sync agent. Everything runs
// on the launcher's main thread.

// What a call of the component came to; true when it did what was asked.
class MessagingResult
{
public:
    enum Error {
        NoError,
        ScriptLibrariesFailed,
        ScriptEngineFailed,
        ContextFailed,
        NotStarted,
        CannotLaunch,
        CannotSend,
        NotLaunchable,
    };

    MessagingResult(Error error = NoError)
        : m_error(error)
    { }
    explicit operator bool() const { return m_error == NoError; }
    Error error() const { return m_error; }
    QString errorString() const;

private:
    Error m_error;
};

// Starts the script libraries and the engine, sets the launcher's context
// up and makes every received body run through Confluo.onReceive.
[[nodiscard]] MessagingResult initMessaging();
// Undoes initMessaging.
void shutdownMessaging();
// Processes what came in and sends what is queued.
void pumpMessaging();
// Sends what is queued; while anything stays queued, waits 250 ms and sends
// again, at most 240 times.
void flushOutgoing();
// Replaces the wait between the tries of flushOutgoing (for tests).
void setFlushSleep(const std::function<void(int milliseconds)> &sleep);

// One path for every application.
bool isApplicationRunning(SuiteApplication application);
bool isApplicationInstalled(SuiteApplication application);
// Blocks up to the ping's wait: not for a thread that must stay responsive.
bool isApplicationIdle(SuiteApplication application);
// Sends text as a script to the Editor or the Organizer, which is started
// with "-nostartupscreen" when it is not running. Fails when messaging is
// not started, when the target can be neither reached nor started, and for
// the applications that are not started with a script.
[[nodiscard]] MessagingResult sendToApplication(SuiteApplication application, const QString &text);
// With the desktop's activation token for it, when the caller has one.
bool bringApplicationToFront(SuiteApplication application, const QByteArray &activationToken = {});
// The resolved specifier of an application.
QByteArray clientSpecifier(SuiteApplication application);
// Drops what waits in the outgoing queue for the application, whose start
// has failed: it must not reach a later start that nobody asked to do it.
void discardQueued(SuiteApplication application);
// Only when the application runs: sends text to it as a script, starting
// nothing. Fails when messaging is not started or the message can be
// neither delivered nor queued.
[[nodiscard]] MessagingResult sendScriptIfRunning(SuiteApplication application, const QString &text);

// The same, by application.
bool isEditorRunning();
bool isOrganizerRunning();
bool isKinetraRunning();
bool isSyncAgentRunning();
bool isEditorInstalled();
bool isKinetraInstalled();
bool isEditorIdle();
bool isOrganizerIdle();
[[nodiscard]] MessagingResult sendToEditor(const QString &text);
[[nodiscard]] MessagingResult sendToOrganizer(const QString &text);
bool bringEditorToFront();
bool bringOrganizerToFront();

QString getEditorPath();
// Only when the Editor runs: sends the script through a "Confluo" object
// of the launcher's engine, whose result comes back and is evaluated here.
void sendScriptToEditor(const QString &script);
void notifyEditorSnackInstalled();
// Only when the sync agent runs: a command of type "Organizer_Trigger_Sync".
void sendToSyncAgent(const QString &command);
void restartSyncAgent();

// The script that sendScriptToEditor evaluates.
QString EditorScriptTemplate(const QString &editorSpecifier, const QString &script);
