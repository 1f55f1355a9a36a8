// Exercises every call path between a movie and its host: calls to the
// host with each value type, functions the host calls, the host's answers,
// trace and log, cursors and a text field that reports its focus and caret.
import QtQuick

Rectangle {
    id: movie
    width: 400
    height: 300
    color: "#204060"

    Rectangle {
        id: button
        x: 20; y: 20; width: 120; height: 60
        color: "#ff0000"
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: ExternalInterface.call("Movie_Clicked", 3, 2.5, "a", true)
        }
    }

    Rectangle {
        id: signal
        x: 200; y: 20; width: 60; height: 60
        color: "#000000"
    }

    Rectangle {
        x: 20; y: 120; width: 200; height: 30
        color: "#ffffff"
        TextInput {
            id: field
            anchors.fill: parent
            font.pixelSize: 18
            onAccepted: ExternalInterface.call("Movie_TextEntered", text)
        }
    }

    Component.onCompleted: {
        ExternalInterface.addCallback("echo", function (text, number) {
            signal.color = "#00ff00";
            return "echo:" + text + ":" + number;
        });
        ExternalInterface.addCallback("askHost", function () {
            return ExternalInterface.call("Host_Answer");
        });
        ExternalInterface.addCallback("describe", function () {
            var kinds = [];
            for (var i = 0; i < arguments.length; ++i)
                kinds.push(arguments[i] === null ? "null" : typeof arguments[i]);
            return kinds.join(",");
        });
        ExternalInterface.addCallback("fieldFocus", function () {
            return field.activeFocus + "," + field.cursorVisible;
        });
        ExternalInterface.addCallback("caretCentre", function () {
            var caret = field.cursorRectangle;
            var centre = field.mapToItem(movie, caret.x + caret.width / 2, caret.y + caret.height / 2);
            return Math.floor(centre.x) + "," + Math.floor(centre.y);
        });
        ExternalInterface.addCallback("fail", function () {
            throw new Error("deliberate");
        });
        ExternalInterface.trace("CallPaths ready");
        ExternalInterface.log("CallPaths logged");
    }
}
