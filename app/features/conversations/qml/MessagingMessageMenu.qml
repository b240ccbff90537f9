import QtQuick
import QtQuick.Controls
import Quorvel

// The menu of one message: reply, copy, information, edit, delete, as far
// as the message offers them. Each entry closes the menu first.
Column {
    id: menu

    property var sheet
    property string messageId
    property var entries: []
    property MessagingThreadViewState view
    property AppTheme theme
    signal chosen(string key, string messageId)

    objectName: "messaging_message_menu"
    width: parent ? parent.width : 360
    bottomPadding: 16

    Repeater {
        model: menu.entries
        delegate: ItemDelegate {
            required property var modelData
            objectName: "messaging_message_" + modelData.key
            width: menu.width
            contentItem: Row {
                spacing: 16
                StyledText {
                    width: 24
                    horizontalAlignment: Text.AlignHCenter
                    color: modelData.destructive ? (menu.theme ? menu.theme.error : "#BA1A1A") : (menu.theme ? menu.theme.onSurface : "#191C1D")
                    text: ({ reply: "\u21A9", copy: "\u2398", info: "\u24D8", edit: "\u270E", delete: "\u{1F5D1}" })[modelData.key]
                }
                StyledText {
                    color: modelData.destructive ? (menu.theme ? menu.theme.error : "#BA1A1A") : (menu.theme ? menu.theme.onSurface : "#191C1D")
                    text: modelData.label
                }
            }
            onClicked: {
                const key = modelData.key
                const id = menu.messageId
                if (menu.sheet) menu.sheet.close()
                menu.chosen(key, id)
            }
        }
    }
}
