/*
 * Records the calls the Welcome movie makes to its host, so tests can check what the movie asked
 * for, with which values and in what order. attach() passes a table of (movie function, slot)
 * pairs to registerOn(), and each slot appends one HostCall to the inherited calls list. The call
 * is filed under the movie-side name, not the slot's name. Tests then look calls up with of() and
 * indexOf() by that movie-side name, so the name each slot passes to add() must match the first
 * column of its table row.
 */
#pragma once

#include "moviedriver.h"

// Stands in for the host: one slot per host function with the argument
// types the host declares, so that a call with a wrong type is dropped
// here as it would be there.
class HostRecorder : public HostCallLog
{
    Q_OBJECT
public:
    // Call this only after loadMovie() has returned, as loadWelcomeMovie() does, so the movie's
    // first calls wait for these registrations.
    void attach(QtKinemoPlayer &player)
    {
        // Column one is the name the movie calls, and column two is the slot it reaches. The table
        // is static, so it is built once and shared by every attach().
        static const char *const functions[][2] = {
            {"WelcomeScreen_ContainerInitialized", "containerInitialized"},
            {"WelcomeScreen_ContainerShowWindow", "containerShowWindow"},
            {"WelcomeScreen_RequestAppClose", "requestAppClose"},
            {"WelcomeScreen_RequestEditor", "requestEditor"},
            {"WelcomeScreen_RequestOrganizer", "requestOrganizer"},
            {"WelcomeScreen_RequestCreate", "requestCreate"},
            {"WelcomeScreen_RequestSharing", "requestSharing"},
            {"WelcomeScreen_UpdateStartupApp", "updateStartupApp"},
            {"slotOpenSettingsDialog", "openSettingsDialog"},
            {"invokeAction", "invokeAction"},
            {"WelcomeScreen_SetPodGeometry", "setPodGeometry"},
            {"WelcomeScreenHost_showPod", "showPod"},
            {"dynamicPodContainer_initModel", "initModel"},
            {"dumpQuennelLog", "dumpQuennelLog"},
            {"PodPlayer_Created", "podPlayerCreated"},
            {"WS_SetCurrentDynamicPodFileName", "setCurrentPod"},
            {"PodEventDispatched", "podEventDispatched"},
            {"WelcomeScreen_DropTargetChanged", "dropTargetChanged"},
        };
        // registerOn() takes the row count from the array type, so a row added here needs no other
        // change.
        registerOn(player, functions);
    }

public Q_SLOTS:
    // loadWelcomeMovie() waits until a call is filed under this slot's name before it reports the
    // movie as loaded.
    void containerInitialized(bool app, int band, int left, int top, int right, int bottom)
    {
        // The six values are stored in the order they arrive, so tests compare them as a list in
        // this order.
        add("WelcomeScreen_ContainerInitialized", {app, band, left, top, right, bottom});
    }
    void containerShowWindow(bool success) { add("WelcomeScreen_ContainerShowWindow", {success}); }
    void requestAppClose() { add("WelcomeScreen_RequestAppClose", {}); }
    void requestEditor() { add("WelcomeScreen_RequestEditor", {}); }
    void requestOrganizer() { add("WelcomeScreen_RequestOrganizer", {}); }
    void requestCreate() { add("WelcomeScreen_RequestCreate", {}); }
    void requestSharing() { add("WelcomeScreen_RequestSharing", {}); }
    void updateStartupApp(int app) { add("WelcomeScreen_UpdateStartupApp", {app}); }
    void openSettingsDialog() { add("slotOpenSettingsDialog", {}); }
    void invokeAction(const QString &action) { add("invokeAction", {action}); }
    void setPodGeometry(int x, int y, int width, int height)
    {
        add("WelcomeScreen_SetPodGeometry", {x, y, width, height});
    }
    void showPod(bool show) { add("WelcomeScreenHost_showPod", {show}); }
    void initModel(const QString &model) { add("dynamicPodContainer_initModel", {model}); }
    void dumpQuennelLog(const QString &line) { add("dumpQuennelLog", {line}); }
    void podPlayerCreated() { add("PodPlayer_Created", {}); }
    void dropTargetChanged(const QString &tile) { add("WelcomeScreen_DropTargetChanged", {tile}); }
    void setCurrentPod(const QString &podFileName) { add("WS_SetCurrentDynamicPodFileName", {podFileName}); }
    void podEventDispatched(const QString &type, const QString &otherData)
    {
        add("PodEventDispatched", {type, otherData});
    }
};
