// A movie that never stops moving: one square crossing the stage.
import QtQuick

Rectangle {
    width: 800
    height: 500
    color: "#102030"

    Rectangle {
        width: 80; height: 80; y: 210
        color: "#f0a020"
        NumberAnimation on x {
            from: 0; to: 720; duration: 2000
            loops: Animation.Infinite
        }
    }
}
