import QtQuick
import QtQuick.Controls
import Quorvel

// A messenger message's attachments as full-screen pictures, one page each,
// with a menu that saves the shown one into Downloads.
Rectangle {
    id: root

    property string routeName
    property AppTheme theme
    property var scope: typeof shellScope !== "undefined" ? shellScope : null

    objectName: "page:MessageGalleryRoute"
    color: "black"

    readonly property MessageGalleryPageState pageState: MessageGalleryPageState { id: ps; page: root }

    function openMenu() {
        if (root.scope && root.scope.sheets)
            root.scope.sheets.openAppBottomSheet(menuComponent, {})
    }
    Component {
        id: menuComponent
        Column {
            id: menu
            property var sheet
            objectName: "messageGalleryMenu"
            width: parent ? parent.width : 360
            bottomPadding: 16
            function close() { if (menu.sheet && menu.sheet.close) menu.sheet.close() }
            ItemDelegate {
                objectName: "messageGalleryMenu:download"
                width: menu.width
                text: "\u2913  " + ps.texts["4_7_view_a_post_post_downloadImage_menuItem"]
                onClicked: { menu.close(); ps.download() }
            }
            // Reporting a picture is not settled: the row does nothing.
            ItemDelegate {
                objectName: "messageGalleryMenu:report"
                width: menu.width
                text: "\u2691  " + ps.texts["4_7_view_a_post_post_reportImage_menuItem"]
            }
        }
    }

    SheetFrame {
        anchors.fill: parent
        // Sized by the page, not by what it holds.
        implicitWidth: 0
        implicitHeight: 0
        onCloseRequested: ps.close()

        Item {
            id: appBar
            anchors.left: parent.left
            anchors.right: parent.right
            height: 56
            Button {
                id: closeButton
                objectName: "messageGalleryClose"
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                width: 48; height: 48
                flat: true
                focusPolicy: Qt.NoFocus
                contentItem: KitIcon { name: "close"; size: 24; color: "white" }
                onClicked: ps.close()
            }
            StyledText {
                objectName: "messageGalleryTitle"
                anchors.left: closeButton.right
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                textStyle: TypeScale.titleMedium
                color: "white"
                text: ps.title
            }
            Button {
                objectName: "messageGalleryMenuButton"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                width: 48; height: 48
                flat: true
                focusPolicy: Qt.NoFocus
                contentItem: Text {
                    text: "\u22EE"; color: "white"; font.pixelSize: 24
                    horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
                }
                onClicked: root.openMenu()
            }
        }

        ListView {
            id: pager
            objectName: "messageGalleryPager"
            anchors.top: appBar.bottom
            anchors.bottom: counter.top
            width: parent.width
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: ps.attachmentIds
            property bool placed: false
            // Starts at the page it was opened on, once the pages are there.
            function place() {
                if (placed || count === 0) return
                currentIndex = ps.initialIndex
                positionViewAtIndex(ps.initialIndex, ListView.Beginning)
                placed = true
            }
            onCountChanged: Qt.callLater(place)
            Component.onCompleted: Qt.callLater(place)
            onCurrentIndexChanged: if (placed) ps.currentIndex = currentIndex
            delegate: Flickable {
                id: zoom
                required property string modelData
                required property int index
                objectName: "messageGalleryPage:" + index
                width: pager.width
                height: pager.height
                contentWidth: picture.width * picture.scale
                contentHeight: picture.height * picture.scale
                interactive: picture.scale > 1
                MessengerImage {
                    id: picture
                    width: zoom.width
                    height: zoom.height
                    pageState: ps
                    attachmentId: zoom.modelData
                    fillMode: Image.PreserveAspectFit
                    transformOrigin: Item.TopLeft
                    PinchHandler { target: picture; minimumScale: 1; maximumScale: 4 }
                    TapHandler { onTapped: picture.scale = 1 }
                }
            }
        }
        StyledText {
            id: counter
            objectName: "messageGalleryCounter"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            anchors.horizontalCenter: parent.horizontalCenter
            color: "white"
            text: ps.counter
        }
    }

    // Escape, the back key and the mouse's back button leave the page, also
    // when the keyboard focus is elsewhere in the window.
    Shortcut {
        sequences: ["Escape", StandardKey.Back, "Back"]
        enabled: root.visible && ps.dialogKind === ""
        onActivated: ps.close()
    }
}
