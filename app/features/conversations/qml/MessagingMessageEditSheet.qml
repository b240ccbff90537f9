import QtQuick
import QtQuick.Controls
import Quorvel

// Editing one's own message: the text in a field, saved when it changed.
Column {
    id: editor

    property var sheet
    property string messageId
    property string text
    property MessagingThreadViewState view
    property AppTheme theme

    objectName: "messaging_edit_sheet"
    width: parent ? parent.width : 360
    padding: 16
    bottomPadding: 16 + (Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0)
    spacing: 12

    TextArea {
        id: field
        objectName: "messaging_edit_field"
        width: editor.width - 32
        placeholderText: editor.view ? editor.view.texts["21_0_messaging_thread_edit_label"] : ""
        wrapMode: TextEdit.Wrap
        text: editor.text
        Component.onCompleted: { forceActiveFocus(); cursorPosition = length }
    }
    Button {
        objectName: "messaging_edit_save"
        anchors.right: parent.right
        anchors.rightMargin: 16
        highlighted: true
        text: editor.view ? editor.view.texts["21_0_messaging_thread_save_label"] : ""
        onClicked: {
            const v = editor.view
            const id = editor.messageId
            const value = field.text
            if (editor.sheet) editor.sheet.close()
            v.saveEdit(id, value)
        }
    }
}
