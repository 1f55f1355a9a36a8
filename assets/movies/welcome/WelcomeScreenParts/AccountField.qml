// A labelled text field in a panel's row; the focus it takes goes to
// its text. Tab and Escape are the movie's: they pass to its root.
// Part of the Welcome movie: the colours and sizes it reads are the
// properties of the movie's root, "movie".
import QtQuick

FocusScope {
    id: field
    property int row: 0
    property alias label: caption.text
    property alias text: entry.text
    property bool secret: false
    property int maximumLength: 128
    signal submitted()
    onVisibleChanged: {
        if (!visible && focus)
            movie.restoreFocus(field);
    }
    x: 20
    y: 72 + 60 * row
    width: 240
    height: 50

    Text {
        id: caption
        width: parent.width
        color: movie.textSecondary
        font.pixelSize: 11
        elide: Text.ElideRight
    }
    Rectangle {
        y: 16
        width: parent.width
        height: 34
        radius: 8
        color: entry.activeFocus ? "#12151a" : "#15181e"
        border.width: 1
        border.color: entry.activeFocus ? "#ff8a3d" : "#313642"
        TextInput {
            id: entry
            focus: true
            x: 10
            width: parent.width - 20
            height: parent.height
            verticalAlignment: TextInput.AlignVCenter
            color: movie.textPrimary
            selectionColor: "#ff8a3d"
            selectedTextColor: "white"
            font.pixelSize: 13
            clip: true
            readOnly: movie.accountBusy
            echoMode: field.secret ? TextInput.Password : TextInput.Normal
            passwordCharacter: "•"
            maximumLength: field.maximumLength
            inputMethodHints: field.secret ? Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                                           : Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            Accessible.name: caption.text
            Accessible.passwordEdit: field.secret
            onAccepted: field.submitted()
        }
    }
}
