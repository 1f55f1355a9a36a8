// Stands in for the Welcome movie and the pod player in widget tests: it
// records every call the host makes and hands the record over on request.
import QtQuick

Rectangle {
    id: movie
    width: 800
    height: 480
    color: "#202020"

    property var calls: []

    Component.onCompleted: {
        var names = [
            "WelcomeScreenHost_setSplashScreenParams", "WelcomeScreenHost_setTibboServerURL",
            "WelcomeScreenHost_setKelvoServerURL", "WS_setLastAccountCreateAttemptDate", "setClientId",
            "WelcomScreenHost_setAccountInfo", "WelcomScreenHost_setLocaleString",
            "WelcomScreenHost_setStartupAppStrings", "WelcomScreenHost_setStartupApp",
            "WelcomScreenHost_setLaunchButtonStrings", "WelcomScreenHost_setMiniWelcomeScreenStrings",
            "WSHostSetLaunchNumber", "logWSLaunchEvent", "WelcomScreenHost_setDynamicContentFileList",
            "WelcomScreenHost_setUserCachedInfo", "WSHostSetQuickLaunchApp", "WSHostSetOrganizerLaunching",
            "WSHostSetEditorLaunching", "WelcomeScreen_OrganizerSplashStatus", "WelcomeScreen_EditorSplashStatus",
            "logout", "WelcomeScreen_HandleDMSNotification", "WelcomeScreen_PodEventDispatched",
            "dynamicPodContainer_initModel", "logMessagePodEvent", "CheckoutSwfLoaded", "WSUpgradeDone",
            "SetHiddenByAlert"
        ];
        names.forEach(function (name) {
            ExternalInterface.addCallback(name, function () {
                var call = [name];
                for (var i = 0; i < arguments.length; ++i)
                    call.push(arguments[i]);
                movie.calls.push(call);
            });
        });
        ExternalInterface.addCallback("takeCalls", function () {
            var taken = JSON.stringify(movie.calls);
            movie.calls = [];
            return taken;
        });
        ExternalInterface.addCallback("resizeMovie", function (width, height) {
            movie.width = width;
            movie.height = height;
        });
    }
}
