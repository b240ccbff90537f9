import QtQuick
import QtQuick.Controls
import Quorvel

// The pictures of one conversation message on black, full window: swipes and
// the arrow keys page (endlessly with more than one picture), the wheel,
// pinches and double taps zoom, the close button, Escape and a touch drag
// downwards close; the "more" button saves the shown picture.
Rectangle {
    id: root

    property string routeName
    property AppTheme theme
    property var scope: typeof shellScope !== "undefined" ? shellScope : null

    objectName: "page:MessagingGalleryRoute"
    color: "black"

    readonly property MessagingGalleryPageState pageState: MessagingGalleryPageState { id: ps; page: root }

    // The zoom of the shown picture, shared by the pages: every page starts
    // at the fitted size (1).
    property real zoom: 1
    readonly property bool zoomed: root.zoom > 1.001

    function step(delta) {
        if (pager.count === 0) return
        const target = ps.stepTarget(pager.contentX / Math.max(1, pager.width), delta)
        if (target >= 0) pager.currentIndex = target
    }
    function wheel(event) {
        // The wheel reports eighths of a degree, 120 a notch, upwards
        // positive: a notch up is a step of -100 pixels, which zooms in.
        const dx = -(event.pixelDelta.x !== 0 ? event.pixelDelta.x : event.angleDelta.x * 100 / 120)
        const dy = -(event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y * 100 / 120)
        const next = ps.wheelScale(root.zoom, dx, dy)
        if (next < 0) { event.accepted = false; return }
        event.accepted = true
        root.zoom = next
    }
    function openMenu() {
        if (root.scope && root.scope.sheets)
            root.scope.sheets.openAppBottomSheet(menuComponent, {})
        else
            ps.save()
    }

    Component {
        id: menuComponent
        Column {
            id: menu
            property var sheet
            objectName: "messagingGalleryMenu"
            width: parent ? parent.width : 360
            bottomPadding: 16
            ItemDelegate {
                objectName: "messagingGalleryMenu:save"
                width: menu.width
                text: "\u2913  " + ps.texts["4_7_view_a_post_post_downloadImage_menuItem"]
                onClicked: {
                    if (menu.sheet && menu.sheet.close) menu.sheet.close()
                    ps.save()
                }
            }
        }
    }

    SheetFrame {
        id: frame
        objectName: "messagingGalleryFrame"
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0
        onCloseRequested: ps.close()
        Keys.onLeftPressed: root.step(-1)
        Keys.onRightPressed: root.step(1)

        Item {
            id: appBar
            anchors.left: parent.left
            anchors.right: parent.right
            height: 56
            Button {
                id: closeButton
                objectName: "messagingGalleryClose"
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                width: 48; height: 48
                flat: true
                focusPolicy: Qt.NoFocus
                contentItem: KitIcon { name: "close"; size: 24; color: "white" }
                onClicked: ps.close()
            }
            StyledText {
                objectName: "messagingGalleryTitle"
                anchors.left: closeButton.right
                anchors.leftMargin: 8
                anchors.right: moreButton.left
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                textStyle: TypeScale.titleMedium
                color: "white"
                text: ps.title
            }
            Button {
                id: moreButton
                objectName: "messagingGalleryMore"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                width: 48; height: 48
                flat: true
                focusPolicy: Qt.NoFocus
                ToolTip.visible: hovered
                ToolTip.text: ps.texts["4_7_view_a_post_post_downloadImage_menuItem"]
                contentItem: Text {
                    text: "\u22EE"; color: "white"; font.pixelSize: 24
                    horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
                }
                onClicked: root.openMenu()
            }
        }

        Item {
            id: body
            anchors.top: appBar.bottom
            anchors.bottom: counter.top
            anchors.bottomMargin: 16
            width: parent.width
            // Followed by a touch drag downwards while the picture is unzoomed.
            transform: Translate { y: dismiss.active ? Math.max(0, dismiss.translation.y) : 0 }

            ListView {
                id: pager
                objectName: "messagingGalleryPager"
                anchors.fill: parent
                orientation: ListView.Horizontal
                snapMode: ListView.SnapOneItem
                highlightRangeMode: ListView.StrictlyEnforceRange
                highlightMoveDuration: 300
                boundsBehavior: Flickable.StopAtBounds
                interactive: !root.zoomed
                clip: true
                cacheBuffer: 0
                model: ps.pageCount
                property bool placed: false
                function place() {
                    if (placed || count === 0) return
                    // Straight to the opened page, without moving through
                    // the pages before it.
                    highlightMoveDuration = 0
                    positionViewAtIndex(ps.initialPage, ListView.Beginning)
                    currentIndex = ps.initialPage
                    placed = true
                    highlightMoveDuration = 300
                }
                onCountChanged: Qt.callLater(place)
                Component.onCompleted: Qt.callLater(place)
                onCurrentIndexChanged: {
                    if (!placed) return
                    ps.pageChanged(currentIndex)
                    root.zoom = 1
                }
                delegate: Item {
                    id: pageItem
                    required property int index
                    readonly property bool current: ListView.isCurrentItem
                    objectName: "messagingGalleryPage:" + index
                    width: pager.width
                    height: pager.height
                    clip: true
                    Image {
                        id: picture
                        objectName: "messagingGalleryPicture"
                        anchors.centerIn: parent
                        width: parent.width
                        height: parent.height
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        source: { ps.sourcesRevision; return ps.sourceOf(pageItem.index) }
                        scale: pageItem.current ? root.zoom : 1
                    }
                    Rectangle {
                        objectName: "messagingGalleryPlaceholder"
                        anchors.fill: parent
                        visible: picture.status !== Image.Ready
                        color: "#202326"
                    }
                    PinchHandler {
                        target: null
                        property real startZoom: 1
                        onActiveChanged: if (active) startZoom = root.zoom
                        onActiveScaleChanged: if (active) root.zoom = Math.max(1, startZoom * activeScale)
                    }
                    TapHandler {
                        onDoubleTapped: root.zoom = 1
                    }
                }
            }

            // A touch or stylus drag downwards past the larger of a fifth of
            // the height and 96 pixels, or ending fast enough, closes the
            // page; a mouse drag does not.
            DragHandler {
                id: dismiss
                objectName: "messagingGalleryDismiss"
                target: null
                enabled: !root.zoomed
                acceptedDevices: PointerDevice.TouchScreen | PointerDevice.Stylus
                yAxis.enabled: true
                xAxis.enabled: false
                onActiveChanged: {
                    if (active) return
                    const far = translation.y > Math.max(body.height * 0.2, 96)
                    const fast = centroid.velocity.y >= 800
                    if (far || fast) ps.close()
                }
            }

            MouseArea {
                objectName: "messagingGalleryWheel"
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                onWheel: (event) => root.wheel(event)
            }
        }

        StyledText {
            id: counter
            objectName: "messagingGalleryCounter"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            color: "white"
            text: ps.counter
        }
    }

    // Also while the keyboard focus is elsewhere in the window (after a
    // click on the picture): Escape closes, the arrows step.
    Shortcut {
        sequences: ["Escape", StandardKey.Back, "Back"]
        enabled: root.visible && ps.dialogKind === ""
        onActivated: ps.close()
    }
    Shortcut {
        sequence: "Left"
        enabled: root.visible && ps.dialogKind === ""
        onActivated: root.step(-1)
    }
    Shortcut {
        sequence: "Right"
        enabled: root.visible && ps.dialogKind === ""
        onActivated: root.step(1)
    }
}
