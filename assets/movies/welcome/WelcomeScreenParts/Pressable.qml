// The keyboard and screen-reader face of a control: it fills the control,
// takes the keyboard focus, draws the focus ring once the keyboard is in
// use, and acts on Enter, Space and a screen reader's press.
// Part of the Welcome movie: it reads "movie.focusVisible".
import QtQuick

Item {
    id: pressable
    property string name
    property string description
    property int role: Accessible.Button
    property bool checkable: false
    property bool checked: false
    // Read by the runtime: assistive tools hear that the control is busy.
    property bool busy: false
    property real ringRadius: 8
    signal activated()

    anchors.fill: parent
    Accessible.role: role
    Accessible.name: name
    Accessible.description: description
    Accessible.focusable: true
    Accessible.focused: activeFocus
    Accessible.checkable: checkable
    Accessible.checked: checked
    Accessible.onPressAction: pressable.activated()

    function press(event) {
        event.accepted = true;
        if (!pressable.visible)
            return;
        movie.focusVisible = true;
        pressable.activated();
    }
    onVisibleChanged: {
        if (!visible && focus)
            movie.restoreFocus(pressable);
    }
    Keys.onReturnPressed: (event) => press(event)
    Keys.onEnterPressed: (event) => press(event)
    Keys.onSpacePressed: (event) => press(event)

    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: pressable.ringRadius + 3
        color: "transparent"
        border.width: 2
        border.color: "#ffb36b"
        visible: pressable.activeFocus && movie.focusVisible
    }
}
