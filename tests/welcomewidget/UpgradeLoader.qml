// Stands in for the commerce server's loader movie in the upgrade window's
// tests: it records the account calls the host makes and, when asked,
// reports to the host the way the loader does.
import QtQuick

Rectangle {
    id: loader
    width: 947
    height: 559
    color: "#323232"

    property var calls: []

    Component.onCompleted: {
        var names = [
            "WelcomeScreenHost_setTibboServerURL", "setClientId", "setUserName",
            "WelcomeScreenHost_setTicketVector"
        ];
        names.forEach(function (name) {
            ExternalInterface.addCallback(name, function () {
                var call = [name];
                for (var i = 0; i < arguments.length; ++i)
                    call.push(arguments[i]);
                loader.calls.push(call);
            });
        });
        ExternalInterface.addCallback("takeCalls", function () {
            var taken = JSON.stringify(loader.calls);
            loader.calls = [];
            return taken;
        });
        // "RemoteSWFInitialized", "ShowMe" or "DoneWithUpgrade".
        ExternalInterface.addCallback("report", function (name) {
            ExternalInterface.call(name);
        });
    }
}
