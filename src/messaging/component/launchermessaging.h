#pragma once

#include <QString>

#include <functional>

// The launcher's own use of messaging: its script engine, its context as
// "zavlauncher-9.0" and its component, and the calls that message, query
// and raise the Editor, the Organizer and the sync agent. Everything runs
// on the launcher's main thread.

// Starts the script libraries and the engine, sets the launcher's context
// up and makes every received body run through Confluo.onReceive. Throws
// std::runtime_error when messaging cannot be started.
void initMessaging();
// Undoes initMessaging; failures are swallowed.
void shutdownMessaging();
// Processes what came in and sends what is queued.
void pumpMessaging();
// Sends what is queued; while anything stays queued, waits 250 ms and sends
// again, at most 240 times.
void flushOutgoing();
// Replaces the wait between the tries of flushOutgoing (for tests).
void setFlushSleep(const std::function<void(int milliseconds)> &sleep);

bool isEditorRunning();
bool isOrganizerRunning();
bool isKinetraRunning();
bool isSyncAgentRunning();
bool isEditorInstalled();
bool isKinetraInstalled();
bool isEditorIdle();
bool isOrganizerIdle();

// Sends text as a script to the Editor or the Organizer, which is started
// with "-nostartupscreen" when it is not running. Throws
// std::runtime_error when messaging is not started or when the target can
// be neither reached nor started.
void sendToEditor(const QString &text);
void sendToOrganizer(const QString &text);

bool bringEditorToFront();
bool bringOrganizerToFront();
QString getEditorPath();

// Only when the Editor runs: sends the script through a "Confluo" object
// of the launcher's engine, whose result comes back and is evaluated here.
void sendScriptToEditor(const QString &script);
void notifyEditorSnackInstalled();
// Only when the sync agent runs: a command of type "Organizer_Trigger_Sync".
void sendToSyncAgent(const QString &command);

// The applications that hear of membership events.
enum class ScriptClient { Organizer, Editor, Kinetra, SyncAgent };
// The resolved specifier of a client.
QByteArray clientSpecifier(ScriptClient client);
// Drops what waits in the outgoing queue for the client, whose start has
// failed: it must not reach a later start that nobody asked to do it.
void discardQueued(ScriptClient client);
// Only when the client runs: sends text to it as a script, starting
// nothing. Throws std::runtime_error when messaging is not started or the
// message can be neither delivered nor queued.
void sendScriptIfRunning(ScriptClient client, const QString &text);
void restartSyncAgent();

// The script that sendScriptToEditor evaluates.
QString EditorScriptTemplate(const QString &editorSpecifier, const QString &script);
