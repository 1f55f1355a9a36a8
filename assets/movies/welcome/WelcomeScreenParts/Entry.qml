// A Create or Share entry below the tiles.
// Part of the Welcome movie: the colours and sizes it reads are the
// properties of the movie's root, "movie".
import QtQuick

Rectangle {
    id: entry
    property alias text: caption.text
    property string kind                 // "create" or "share"
    property color accent
    readonly property alias key: keyItem
    signal activated()
    radius: 10
    color: pointer.containsMouse ? "#232833" : movie.surface
    border.width: 1
    border.color: pointer.containsMouse ? Qt.rgba(accent.r, accent.g, accent.b, 0.7) : movie.surfaceLine
    Behavior on color { ColorAnimation { duration: 120 } }

    Row {
        anchors.centerIn: parent
        spacing: 10
        width: Math.min(implicitWidth, entry.width - 24)
        Rectangle {
            width: 24
            height: 24
            radius: 12
            color: Qt.rgba(entry.accent.r, entry.accent.g, entry.accent.b, 0.18)
            Canvas {
                anchors.fill: parent
                onPaint: {
                    var ctx = getContext("2d");
                    ctx.reset();
                    ctx.strokeStyle = entry.accent;
                    ctx.fillStyle = entry.accent;
                    ctx.lineWidth = 2;
                    ctx.lineCap = "round";
                    if (entry.kind === "create") {
                        ctx.beginPath();
                        ctx.moveTo(12, 7);
                        ctx.lineTo(12, 17);
                        ctx.moveTo(7, 12);
                        ctx.lineTo(17, 12);
                        ctx.stroke();
                    } else {
                        ctx.lineWidth = 1.6;
                        ctx.beginPath();
                        ctx.moveTo(8, 12);
                        ctx.lineTo(16, 7.5);
                        ctx.moveTo(8, 12);
                        ctx.lineTo(16, 16.5);
                        ctx.stroke();
                        var dots = [[8, 12], [16, 7.5], [16, 16.5]];
                        for (var i = 0; i < dots.length; ++i) {
                            ctx.beginPath();
                            ctx.arc(dots[i][0], dots[i][1], 2.6, 0, 2 * Math.PI);
                            ctx.fill();
                        }
                    }
                }
            }
        }
        Text {
            id: caption
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, entry.width - 24 - 34)
            color: movie.textPrimary
            font.pixelSize: 14
            elide: Text.ElideRight
        }
    }
    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: entry.activated()
    }
    Pressable {
        id: keyItem
        name: entry.text
        ringRadius: entry.radius
        onActivated: entry.activated()
    }
}
