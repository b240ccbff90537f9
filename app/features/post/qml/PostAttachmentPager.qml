import QtQuick
import Quorvel

// The media of a post card: images and videos side by side, snapping; with
// two or more each item is 16 narrower so that the next one shows. One
// pitch (item width) is used both to read the page and to jump to one.
ListView {
    id: pager

    required property var media
    property ImageAddresses images
    property int currentIndex: 0
    readonly property real pitch: pager.media.length > 1 ? pager.width - 16 : pager.width

    signal tapped(int index)

    objectName: "postAttachmentPager"
    orientation: ListView.Horizontal
    snapMode: ListView.SnapOneItem
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    model: pager.media
    highlightRangeMode: ListView.NoHighlightRange

    function jumpTo(index) {
        if (index >= 0 && index < pager.media.length)
            pager.contentX = index * pager.pitch
    }

    onContentXChanged: {
        const page = pager.pitch > 0 ? Math.round(pager.contentX / pager.pitch) : 0
        if (page !== pager.currentIndex && page >= 0 && page < pager.media.length)
            pager.currentIndex = page
    }

    delegate: Item {
        required property var modelData
        required property int index
        width: pager.pitch
        height: pager.height

        Rectangle {
            anchors.fill: parent
            anchors.rightMargin: pager.media.length > 1 ? 4 : 0
            radius: 12
            color: "#20272B"
            clip: true

            PostImage {
                objectName: "pagerImage"
                anchors.fill: parent
                visible: modelData.type === "image"
                images: pager.images
                imageId: modelData.type === "image" ? modelData.attachmentId : ""
                fillMode: Image.PreserveAspectFit
                placeholder: "#20272B"
            }
            // A video shows its place with a play mark; it opens the video page.
            PlayOverlay {
                objectName: "pagerPlayMark"
                anchors.fill: parent
                visible: modelData.type === "video"
            }
        }
        TapHandler { onTapped: pager.tapped(index) }
    }
}
