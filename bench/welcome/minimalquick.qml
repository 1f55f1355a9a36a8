import QtQuick

// About the Welcome movie's size, with one piece of text: the least a
// Qt Quick window shows.
Rectangle {
    width: 800
    height: 480
    color: "#2b2b2b"

    Text {
        anchors.centerIn: parent
        text: "Welcome"
        color: "white"
        font.pixelSize: 32
    }
}
