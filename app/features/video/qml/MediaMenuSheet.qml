import QtQuick
import QtQuick.Layouts
import Quorvel

// The body of the post editor's media sheet: one entry that opens the
// member's pictures. Choosing it runs the gallery action; the host closes
// the sheet.
Column {
    id: menu

    // The entry's text: "4_1_common_labels_and_buttons_common_viewGallery_menuItem".
    property string galleryLabel
    property AppTheme theme
    // Given by the sheet host.
    property var sheet

    signal galleryChosen()

    objectName: "mediaMenuSheet"
    width: parent ? parent.width : 360
    topPadding: 8
    bottomPadding: 16

    Item {
        objectName: "mediaMenu:gallery"
        width: menu.width
        height: 52
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            spacing: 16
            KitIcon {
                name: "image"
                size: 20
                color: menu.theme ? menu.theme.onSurface : "#191C1D"
            }
            StyledText {
                objectName: "mediaMenuLabel"
                Layout.fillWidth: true
                textStyle: TypeScale.bodyLarge
                text: menu.galleryLabel
                color: menu.theme ? menu.theme.onSurface : "#191C1D"
            }
        }
        // Run once the tap has been delivered, so that the release does not
        // reach the page under the closing sheet.
        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: Qt.callLater(menu.galleryChosen)
        }
    }
}
