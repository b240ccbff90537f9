import QtQuick
import QtQuick.Layouts
import Quorvel

// A post with images or videos: its media full width on a dark page, with
// an overlay of the channel, the author, the text, the page dots and the
// reactions; a tap on the media fades the overlay. Arrows move between the
// items, Escape (and a right swipe on the first item) closes the page,
// unless it was opened from the reels.
FocusScope {
    id: page

    property string routeName
    property AppTheme theme
    property var scope: typeof shellScope !== "undefined" ? shellScope : null
    property bool immersive: false
    property int index: 0
    readonly property var post: detail.post
    readonly property var media: detail.post.media ?? []

    objectName: "page:PostDetailRoute"

    PostDetailState {
        id: detail
        page: page
        onPostChanged: if (!page.positioned && detail.mediaCount > 0) page.startAt(detail.initialIndex)
    }
    property bool positioned: false

    function startAt(i) {
        page.positioned = true
        page.index = i
        Qt.callLater(() => carousel.contentX = i * carousel.width)
    }
    function moveTo(i) {
        if (i < 0 || i >= page.media.length || i === page.index)
            return
        slide.from = carousel.contentX
        slide.to = i * carousel.width
        slide.restart()
    }
    function openMenu() {
        if (page.scope && page.scope.sheets)
            page.scope.sheets.openAppBottomSheet(menuComponent, { postId: page.post.id,
                                                                  attachmentId: detail.mediaId(page.index) })
    }
    Component {
        id: menuComponent
        PostMenuSheet { views: detail; theme: page.theme }
    }

    // At a video's end: on to the next item, or back to the first at once.
    Connections {
        target: detail
        function onMoveToMedia(i, animated) {
            if (i < 0 || i >= page.media.length)
                return
            slide.stop()
            advanceSlide.stop()
            if (animated) {
                advanceSlide.from = carousel.contentX
                advanceSlide.to = i * carousel.width
                advanceSlide.start()
            } else {
                carousel.contentX = i * carousel.width
            }
        }
        function onOverlayWanted() { page.immersive = false }
    }
    NumberAnimation {
        id: advanceSlide
        target: carousel
        property: "contentX"
        duration: 300
        easing.type: Easing.InOutCubic
    }

    NumberAnimation {
        id: slide
        target: carousel
        property: "contentX"
        duration: 300
        easing.type: Easing.OutCubic
    }

    Component.onCompleted: page.forceActiveFocus()
    onVisibleChanged: if (page.visible) page.forceActiveFocus()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Right) { page.moveTo(page.index + 1); event.accepted = true }
        else if (event.key === Qt.Key_Left) { page.moveTo(page.index - 1); event.accepted = true }
        else if (event.key === Qt.Key_Escape) {
            event.accepted = true
            if (!detail.isFromReels) detail.close()
        }
    }

    Rectangle { anchors.fill: parent; color: "black" }

    ListView {
        id: carousel
        objectName: "detailCarousel"
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        boundsBehavior: Flickable.StopAtBounds
        highlightRangeMode: ListView.NoHighlightRange
        model: page.media
        onContentXChanged: {
            // One pitch: the page width, for reading the item and for moving to one.
            const i = carousel.width > 0 ? Math.round(carousel.contentX / carousel.width) : 0
            if (i !== page.index && i >= 0 && i < page.media.length) {
                page.index = i
                detail.showMedia(i)
            }
        }
        delegate: Item {
            required property var modelData
            required property int index
            width: carousel.width
            height: carousel.height
            Loader {
                id: mediaItem
                anchors.fill: parent
                sourceComponent: modelData.type === "video" ? detailVideo : detailImage
            }
            Component {
                id: detailImage
                AuthorizedImage {
                    objectName: "detailImage"
                    imageId: modelData.attachmentId
                    blurHash: modelData.blurHash ?? ""
                    requestWidth: 1200
                    fillMode: Image.PreserveAspectFit
                    zoomable: true
                }
            }
            // A video plays in place while it is the item shown.
            Component {
                id: detailVideo
                VideoPlayerView {
                    objectName: "detailVideo"
                    hostState: detail
                    videoId: modelData.attachmentId
                    activeId: page.media[page.index] ? (page.media[page.index].attachmentId ?? "") : ""
                    aspectRatio: modelData.ratio > 0 ? modelData.ratio : 16 / 9
                    blurHash: modelData.blurHash ?? ""
                }
            }
            // The sheet of comments, while open, takes the taps over the page.
            TapHandler { enabled: !commentsSheet.isOpen; onTapped: page.immersive = !page.immersive }
            VideoControls {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom
                          bottomMargin: page.immersive ? 16 : detailPanel.height }
                visible: modelData.type === "video" && mediaItem.item !== null
                playback: visible ? mediaItem.item.playback : null
            }
        }

        // A right swipe of 32 or more on the first item closes the page.
        DragHandler {
            id: swipe
            target: null
            enabled: !detail.isFromReels && page.index === 0
            xAxis.enabled: true
            yAxis.enabled: false
            property bool done: false
            onActiveChanged: if (swipe.active) swipe.done = false
            onTranslationChanged: {
                if (!swipe.done && swipe.translation.x >= 32 && Math.abs(swipe.translation.x) > Math.abs(swipe.translation.y)) {
                    swipe.done = true
                    detail.close()
                }
            }
        }
    }

    Item {
        id: overlay
        objectName: "detailOverlay"
        anchors.fill: parent
        opacity: page.immersive ? 0 : 1
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 300 } }

        Rectangle {
            id: topBar
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 56
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 200 / 255) }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 50 / 255) }
            }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                Item {
                    objectName: "detailClose"
                    visible: !detail.isFromReels
                    implicitWidth: 40; implicitHeight: 40
                    PostIcon { anchors.centerIn: parent; glyph: "close"; color: "white" }
                    TapHandler { onTapped: detail.close() }
                }
                StyledText {
                    objectName: "detailChannelName"
                    Layout.fillWidth: true
                    textStyle: TypeScale.titleLarge
                    color: "white"
                    elide: Text.ElideRight
                    text: page.post.channelName ?? ""
                    TapHandler { onTapped: detail.openChannel(page.post.channelId) }
                }
                Item {
                    objectName: "detailMenuButton"
                    implicitWidth: 40; implicitHeight: 40
                    PostIcon { anchors.centerIn: parent; glyph: "more"; color: "white" }
                    TapHandler { onTapped: page.openMenu() }
                }
            }
        }

        Rectangle {
            id: detailPanel
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: panel.implicitHeight + 24
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0) }
                GradientStop { position: 0.3; color: Qt.rgba(0, 0, 0, 100 / 255) }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 200 / 255) }
            }
            // The sheet of comments, while open, takes the taps over the page.
            TapHandler { enabled: !commentsSheet.isOpen; onTapped: page.immersive = !page.immersive }
            ColumnLayout {
                id: panel
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
                spacing: 8
                RowLayout {
                    spacing: 12
                    PostAvatar {
                        radius: 20
                        imageId: page.post.ownerPicture ? (page.post.ownerPicture.id ?? "") : ""
                        initials: Kit.userInitials(page.post.ownerName ?? "")
                    }
                    ColumnLayout {
                        spacing: 0
                        StyledText { textStyle: TypeScale.titleMedium; color: "white"; text: page.post.ownerName ?? "" }
                        StyledText { textStyle: TypeScale.bodySmall; color: "white"; text: page.post.createdAt ? Kit.relativeTimeLabel(page.post.createdAt) : "" }
                    }
                    TapHandler { onTapped: detail.openProfile(page.post.ownerId) }
                }
                LinkifiedText {
                    objectName: "detailBody"
                    Layout.fillWidth: true
                    opener: detail.links
                    plainText: page.post.body ?? ""
                    color: "white"
                    colors: KitColors { primary: "#8FD3FF" }
                    visible: plainText !== ""
                }
                Row {
                    objectName: "detailDots"
                    Layout.alignment: Qt.AlignHCenter
                    visible: page.media.length >= 2
                    spacing: 6
                    Repeater {
                        model: page.media.length
                        delegate: Rectangle {
                            required property int index
                            width: 6; height: 6; radius: 3
                            scale: index === page.index ? 1.3 : 1
                            color: index === page.index ? "white" : "#9AA3A8"
                            Behavior on scale { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
                        }
                    }
                }
                PostActionsBar {
                    Layout.fillWidth: true
                    post: page.post
                    views: detail
                    theme: page.theme
                    light: true
                    onCommentsRequested: commentsSheet.open("")
                }
            }
        }
    }

    PostCommentsSheet {
        id: commentsSheet
        anchors.fill: parent
        hostPage: page
        theme: page.theme
        onPostMenuRequested: page.openMenu()
    }
}
