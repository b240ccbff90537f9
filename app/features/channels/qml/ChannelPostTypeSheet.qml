import QtQuick
import QtQuick.Controls
import Quorvel

// The post types of a new post in the channel.
Popup {
    id: sheet

    property AppTheme theme
    property ChannelDetailState detail

    objectName: "channelPostTypeSheet"
    parent: Overlay.overlay
    modal: true
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    width: parent ? Math.min(parent.width, 640) : 400
    height: body.implicitHeight + 24
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle { radius: 16; color: sheet.theme ? sheet.theme.surface : "white" }

    PostTypePickerState { id: picker }

    Column {
        id: body
        y: 8
        width: sheet.width
        Repeater {
            model: picker.rows
            delegate: ItemDelegate {
                required property var modelData
                objectName: "channelPostType:" + modelData.type
                width: body.width
                // The rows stand clear of the sheet's edges, as on the home
                // page's sheet.
                leftPadding: 24
                rightPadding: 24
                topPadding: 14
                bottomPadding: 14
                text: ({ prayer: "\uD83D\uDE4F", praise: "\uD83D\uDE4C", obedience: "\uD83E\uDD7E", salvation: "\u271D",
                         baptism: "\uD83D\uDCA7", post: "\uD83D\uDCAC" })[modelData.type] + "  "
                      + (sheet.detail ? (sheet.detail.texts[modelData.labelKey] ?? modelData.labelKey) : "")
                onClicked: {
                    sheet.close()
                    sheet.detail.startPost(modelData.type)
                }
            }
        }
    }
}
