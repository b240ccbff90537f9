import QtQuick
import QtQuick.Controls

// The SMS code field: one line, digits keyboard, at most six characters
// (typing or pasting more keeps the first six), focused when shown.
TextField {
    id: field

    property string code
    signal codeEdited(string text)

    objectName: "codeField"
    height: 60
    font.pixelSize: 20
    horizontalAlignment: TextInput.AlignHCenter
    inputMethodHints: Qt.ImhDigitsOnly
    maximumLength: 6
    text: field.code
    onTextEdited: field.codeEdited(field.text)
    Component.onCompleted: field.forceActiveFocus()
}
