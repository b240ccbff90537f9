import QtQuick
import QtQuick.Layouts
import Quorvel

// The post menu in the app's bottom sheet: its entries depend on the post,
// the member and the page; choosing one closes the sheet first.
Column {
    id: menu

    required property PostViewsState views
    property AppTheme theme
    property string postId
    property string attachmentId
    // Given by the sheet host.
    property var sheet
    readonly property var entries: menu.views.menuEntries(menu.postId, menu.attachmentId)

    objectName: "postMenuSheet"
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
                objectName: "postMenu:" + modelData.action
                width: parent.width
                height: 52
                opacity: modelData.enabled ? 1 : 0.38
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 24
                    anchors.rightMargin: 24
                    spacing: 16
                    PostIcon {
                        glyph: modelData.icon
                        size: 20
                        color: menu.theme ? menu.theme.onSurface : "#191C1D"
                    }
                    StyledText {
                        Layout.fillWidth: true
                        textStyle: TypeScale.bodyLarge
                        text: modelData.label
                        color: menu.theme ? menu.theme.onSurface : "#191C1D"
                    }
                }
                // The entry keeps the press to itself, and the sheet closes
                // only once the tap has been delivered: closing it while the
                // release is on its way would hand the release to the card
                // under the sheet.
                TapHandler {
                    enabled: modelData.enabled
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: {
                        const action = modelData.action
                        const views = menu.views
                        const sheet = menu.sheet
                        const postId = menu.postId
                        const attachmentId = menu.attachmentId
                        Qt.callLater(() => {
                            if (sheet && sheet.close) sheet.close()
                            views.menuChosen(postId, action, attachmentId)
                        })
                    }
                }
            }
        }
    }
}
