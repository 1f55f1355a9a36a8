// A movie that draws once and then stays as it is.
import QtQuick

Rectangle {
    width: 800
    height: 500
    color: "#f0f0f0"

    Rectangle {
        x: 100; y: 100; width: 600; height: 300
        radius: 20
        color: "#3060c0"
        Text {
            anchors.centerIn: parent
            text: "Still"
            font.pixelSize: 64
            color: "white"
        }
    }
}
