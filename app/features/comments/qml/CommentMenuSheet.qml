import QtQuick
import QtQuick.Layouts
import Quorvel

// The menu of one comment in the app's bottom sheet: view the author,
// copy, report, edit and delete as the comment and the member allow;
// choosing an entry closes the sheet first.
Column {
    id: menu

    required property PostCommentsState vm
    property AppTheme theme
    property string commentId
    // Given by the sheet host.
    property var sheet
    readonly property var entries: menu.vm.commentMenuEntries(menu.commentId)

    objectName: "commentMenuSheet"
    width: parent ? parent.width : 360
    bottomPadding: 16

    Repeater {
        model: menu.entries
        delegate: Column {
            required property var modelData
            width: menu.width
            Rectangle {
                visible: modelData.divider
                width: parent.width
                height: 1
                color: menu.theme ? menu.theme.outline : "#C0C8CC"
            }
            Item {
                objectName: "commentMenu:" + modelData.action
                width: parent.width
                height: 52
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 24
                    anchors.rightMargin: 24
                    spacing: 16
                    CommentIcon { glyph: modelData.icon; size: 20; color: menu.theme ? menu.theme.onSurface : "#191C1D" }
                    StyledText {
                        Layout.fillWidth: true
                        textStyle: TypeScale.bodyLarge
                        text: modelData.label
                        color: menu.theme ? menu.theme.onSurface : "#191C1D"
                    }
                }
                TapHandler {
                    onTapped: {
                        const action = modelData.action
                        const id = menu.commentId
                        const vm = menu.vm
                        if (menu.sheet && menu.sheet.close) menu.sheet.close()
                        vm.commentMenuChosen(id, action)
                    }
                }
            }
        }
    }
}
