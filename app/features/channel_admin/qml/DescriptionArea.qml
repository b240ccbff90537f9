import QtQuick
import QtQuick.Controls

// A description field of at most 300 characters and up to 8 visible lines:
// typing beyond 300 is refused and a longer paste is cut.
ScrollView {
    id: area

    property string value
    property string placeholder: "Enter a channel description"
    readonly property int maxLength: 300
    signal edited(string text)

    function focusField() { edit.forceActiveFocus() }

    implicitHeight: Math.min(edit.implicitHeight, edit.font.pixelSize * 1.5 * 8 + 16)

    TextArea {
        id: edit
        objectName: "descriptionEdit"
        text: area.value
        placeholderText: area.placeholder
        wrapMode: TextEdit.Wrap
        background: Rectangle {
            color: "white"
            radius: 4
            border.width: edit.activeFocus ? 2 : 1
            border.color: edit.activeFocus ? "#00677F" : "#70787D"
        }
        onTextChanged: {
            if (text.length > area.maxLength) {
                const cursor = Math.min(cursorPosition, area.maxLength)
                text = text.substring(0, area.maxLength)
                cursorPosition = cursor
                return
            }
            if (text !== area.value)
                area.edited(text)
        }
    }
}
