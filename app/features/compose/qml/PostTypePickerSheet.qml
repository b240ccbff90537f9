import QtQuick
import QtQuick.Controls
import Quorvel

// The six post types; a row starts a new post of that type.
Column {
    id: content

    property var texts: ({})
    property QtObject router
    // The sheet that shows this content.
    property SheetState sheet

    objectName: "postTypePickerSheet"
    width: parent ? parent.width : 360
    topPadding: 8
    bottomPadding: 16

    PostTypePickerState { id: picker; router: content.router }

    Repeater {
        model: picker.rows
        delegate: ItemDelegate {
            required property var modelData
            objectName: "postType:" + modelData.type
            width: content.width
            // The rows stand clear of the sheet's edges.
            leftPadding: 24
            rightPadding: 24
            topPadding: 14
            bottomPadding: 14
            text: ({ prayer: "\uD83D\uDE4F", praise: "\uD83D\uDE4C", obedience: "\uD83E\uDD7E", salvation: "\u271D",
                     baptism: "\uD83D\uDCA7", post: "\uD83D\uDCAC" })[modelData.type] + "  " + (content.texts[modelData.labelKey] ?? modelData.labelKey)
            onClicked: {
                if (content.sheet)
                    content.sheet.close()
                picker.startPostOfType(modelData.type)
            }
        }
    }
}
