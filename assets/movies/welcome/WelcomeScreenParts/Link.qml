// A footer or band link: a text with an optional glyph, underlined under the
// pointer.
// Part of the Welcome movie: the colours and sizes it reads are the
// properties of the movie's root, "movie".
import QtQuick

Item {
    id: link
    property alias text: label.text
    property string icon: ""        // "gear", "play" or "external"
    property bool inert: false
    readonly property alias key: keyItem
    signal activated()
    implicitWidth: (icon === "gear" || icon === "play" ? 20 : 0) + label.implicitWidth
                   + (icon === "external" ? 14 : 0)
    implicitHeight: 24
    readonly property color tint: inert ? movie.textTertiary
                                        : hover.containsMouse ? movie.textPrimary : movie.textSecondary

    Canvas {
        id: glyph
        visible: link.icon === "gear" || link.icon === "play"
        width: 14
        height: 14
        anchors.verticalCenter: parent.verticalCenter
        property color tint: link.tint
        onTintChanged: requestPaint()
        onPaint: {
            var ctx = getContext("2d");
            ctx.reset();
            ctx.strokeStyle = tint;
            ctx.fillStyle = tint;
            ctx.lineWidth = 1.6;
            if (link.icon === "gear") {
                ctx.save();
                ctx.translate(7, 7);
                for (var i = 0; i < 8; ++i) {
                    ctx.rotate(Math.PI / 4);
                    ctx.fillRect(-1.3, -7, 2.6, 3);
                }
                ctx.restore();
                ctx.beginPath();
                ctx.arc(7, 7, 4.2, 0, 2 * Math.PI);
                ctx.stroke();
            } else {
                ctx.beginPath();
                ctx.arc(7, 7, 6, 0, 2 * Math.PI);
                ctx.stroke();
                ctx.beginPath();
                ctx.moveTo(5.6, 4.4);
                ctx.lineTo(9.8, 7);
                ctx.lineTo(5.6, 9.6);
                ctx.closePath();
                ctx.fill();
            }
        }
    }
    Text {
        id: label
        x: glyph.visible ? 20 : 0
        width: Math.min(implicitWidth, link.width - x - (link.icon === "external" ? 14 : 0))
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: 12
        color: link.tint
        elide: Text.ElideRight
        font.underline: hover.containsMouse && !link.inert
    }
    Text {
        visible: link.icon === "external"
        anchors.left: label.right
        anchors.leftMargin: 3
        anchors.verticalCenter: parent.verticalCenter
        text: "↗"
        font.pixelSize: 12
        color: link.tint
    }
    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: link.inert ? Qt.ArrowCursor : Qt.PointingHandCursor
        onClicked: link.activated()
    }
    Pressable {
        id: keyItem
        name: link.text
        role: Accessible.Link
        ringRadius: 4
        onActivated: link.activated()
    }
}
