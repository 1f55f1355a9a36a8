// The ORGANIZE or EDIT tile, with its launching indicator and status.
// Part of the Welcome movie: the colours and sizes it reads are the
// properties of the movie's root, "movie".
import QtQuick

Rectangle {
    id: tile
    property string label
    property string subtitle
    property string kind                  // "organize" or "edit"
    property color accent
    property bool launching: false
    property string launchingText
    property string status
    // Files dragged over the tile would open here.
    property bool dropTarget: false
    // Where the keyboard focus goes for this tile.
    readonly property alias key: keyItem
    signal activated()

    radius: 14
    border.width: dropTarget ? 2 : 1
    border.color: dropTarget ? accent
                             : launching ? Qt.rgba(accent.r, accent.g, accent.b, 0.4)
                                         : area.containsMouse ? Qt.rgba(accent.r, accent.g, accent.b, 0.75)
                                                              : movie.surfaceLine
    gradient: Gradient {
        GradientStop { position: 0; color: tile.dropTarget || area.containsMouse ? "#232833" : "#1f232b" }
        GradientStop { position: 1; color: "#181b21" }
    }
    Behavior on border.color { ColorAnimation { duration: 120 } }

    // The accent glows in from the top.
    Rectangle {
        x: 1; y: 1
        width: parent.width - 2
        height: parent.height * 0.62
        radius: tile.radius - 1
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(tile.accent.r, tile.accent.g, tile.accent.b, tile.dropTarget ? 0.34 : 0.16) }
            GradientStop { position: 1; color: Qt.rgba(tile.accent.r, tile.accent.g, tile.accent.b, 0) }
        }
    }

    Item {
        id: idle
        anchors.fill: parent
        opacity: tile.launching ? 0 : 1
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 180 } }

        Canvas {
            id: art
            width: 128
            height: 92
            anchors.horizontalCenter: parent.horizontalCenter
            y: 22
            onPaint: {
                var ctx = getContext("2d");
                ctx.reset();
                if (tile.kind === "organize") {
                    var cool = ["#7fd3ff", "#2f7fe0"], hills = ["rgba(12, 34, 70, 0.55)", "#123a5c"];
                    ctx.save();
                    ctx.translate(52, 50);
                    ctx.rotate(-0.22);
                    photo(ctx, -31, -23, 62, 46, ["#b49cff", "#6a4fd8"], ["rgba(30, 16, 70, 0.5)", "#2d1f63"]);
                    ctx.restore();
                    ctx.save();
                    ctx.translate(78, 46);
                    ctx.rotate(0.16);
                    photo(ctx, -31, -23, 62, 46, ["#7ff0d8", "#1fa38f"], ["rgba(6, 50, 46, 0.5)", "#0e4d45"]);
                    ctx.restore();
                    photo(ctx, 30, 34, 70, 52, cool, hills);
                    // A stack of thumbnails beside the pile.
                    var tints = ["#2bb8c9", "#4c8df0", "#8b6cff"];
                    for (var i = 0; i < 3; ++i) {
                        ctx.fillStyle = tints[i];
                        roundRect(ctx, 106, 40 + i * 15, 18, 11, 2.5);
                        ctx.fill();
                    }
                } else {
                    photo(ctx, 16, 22, 78, 58, ["#ffc48a", "#f0567e"], ["rgba(80, 20, 40, 0.5)", "#5a1838"]);
                    // An adjustment slider under the photo.
                    ctx.fillStyle = "rgba(255, 255, 255, 0.18)";
                    roundRect(ctx, 20, 86, 70, 3, 1.5);
                    ctx.fill();
                    ctx.fillStyle = "#ffb36b";
                    roundRect(ctx, 20, 86, 44, 3, 1.5);
                    ctx.fill();
                    ctx.beginPath();
                    ctx.arc(64, 87.5, 4, 0, 2 * Math.PI);
                    ctx.fillStyle = "#ffffff";
                    ctx.fill();
                    // A wand over the corner.
                    ctx.save();
                    ctx.translate(96, 34);
                    ctx.rotate(Math.PI / 4);
                    ctx.fillStyle = "#2a2f3a";
                    roundRect(ctx, -3.5, -2, 7, 46, 3);
                    ctx.fill();
                    ctx.fillStyle = "#f2f4f8";
                    roundRect(ctx, -3.5, -2, 7, 12, 3);
                    ctx.fill();
                    ctx.restore();
                    sparkle(ctx, 100, 16, 8, "#ffd27a");
                    sparkle(ctx, 116, 30, 5, "#ff9ab8");
                    sparkle(ctx, 84, 10, 4, "#ffffff");
                }
            }
        }

        Text {
            id: title
            y: 122
            x: 16
            width: parent.width - 32
            horizontalAlignment: Text.AlignHCenter
            text: tile.label
            color: movie.textPrimary
            font.pixelSize: movie.tileLabelSize
            font.bold: true
            font.letterSpacing: 2
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 12
            elide: Text.ElideRight
        }
        Text {
            anchors.top: title.bottom
            anchors.topMargin: 6
            x: 16
            width: parent.width - 32
            horizontalAlignment: Text.AlignHCenter
            text: tile.subtitle
            color: movie.textSecondary
            font.pixelSize: 12
            elide: Text.ElideRight
        }
    }

    Item {
        id: busy
        anchors.fill: parent
        opacity: tile.launching ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 180 } }

        Canvas {
            id: ring
            width: 48
            height: 48
            y: 38
            anchors.horizontalCenter: parent.horizontalCenter
            onPaint: {
                var ctx = getContext("2d");
                ctx.reset();
                ctx.lineWidth = 4;
                ctx.lineCap = "round";
                ctx.strokeStyle = "rgba(255, 255, 255, 0.1)";
                ctx.beginPath();
                ctx.arc(24, 24, 19, 0, 2 * Math.PI);
                ctx.stroke();
                ctx.strokeStyle = tile.accent;
                ctx.beginPath();
                ctx.arc(24, 24, 19, -Math.PI / 2, Math.PI * 0.9);
                ctx.stroke();
            }
            NumberAnimation on rotation {
                running: tile.launching
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
            }
        }
        Text {
            id: launchingLabel
            y: 104
            x: 18
            width: parent.width - 36
            horizontalAlignment: Text.AlignHCenter
            text: tile.launchingText
            color: movie.textPrimary
            font.pixelSize: 13
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
        Text {
            anchors.top: launchingLabel.bottom
            anchors.topMargin: 8
            x: 18
            width: parent.width - 36
            horizontalAlignment: Text.AlignHCenter
            text: tile.status
            color: Qt.lighter(tile.accent, 1.25)
            font.pixelSize: 12
            elide: Text.ElideRight
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: tile.launching ? Qt.ArrowCursor : Qt.PointingHandCursor
        onClicked: tile.activated()
    }
    Pressable {
        id: keyItem
        name: tile.label
        description: tile.launching ? [tile.launchingText, tile.status].filter(Boolean).join(" ") : tile.subtitle
        busy: tile.launching
        ringRadius: tile.radius
        onActivated: tile.activated()
    }
}
