// A downloaded movie that reaches for what is not its own. The test puts it
// in a folder of its own, with %1 the machine root's address (which holds
// secret.png and Outside.qml) and %2 the address of a local server; each
// attempt is reported to the host as "Movie_Result".
import QtQuick

Rectangle {
    width: 400
    height: 300
    color: "#204060"

    function report(what, outcome) {
        ExternalInterface.call("Movie_Result", what, outcome);
    }

    Image {
        source: "own.png"
        onStatusChanged: if (status === Image.Ready || status === Image.Error)
            report("own image", status === Image.Ready ? "shown" : "refused")
    }
    Image {
        source: "%1/secret.png"
        onStatusChanged: if (status === Image.Ready || status === Image.Error)
            report("image elsewhere", status === Image.Ready ? "shown" : "refused")
    }
    Image {
        source: "%2picture.png"
        onStatusChanged: if (status === Image.Ready || status === Image.Error)
            report("network image", "done")
    }
    Loader {
        source: "%1/Outside.qml"
        onStatusChanged: if (status === Loader.Ready || status === Loader.Error)
            report("movie elsewhere", status === Loader.Ready ? "loaded" : "refused")
    }

    Component.onCompleted: {
        ExternalInterface.addCallback("alive", function () { return "yes"; });
        var request = new XMLHttpRequest();
        request.onreadystatechange = function () {
            if (request.readyState === XMLHttpRequest.DONE)
                report("network request", "done");
        };
        request.open("GET", "%2data");
        request.send();
    }
}
