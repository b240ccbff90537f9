import QtQuick
import Quorvel

// The media of a post card: images and videos side by side, snapping; with
// two or more each item is 16 narrower so that the next one shows. One
// pitch (item width) is used both to read the page and to jump to one.
// Videos play in place while enough of them is on screen; only the item
// shown plays.
ListView {
    id: pager

    required property var media
    // The state of the page the pager is on (its videos' player owner).
    property AccountPageState host
    property int currentIndex: 0
    // The id of the picture or video shown; other videos stay paused.
    readonly property string currentMediaId: pager.currentIndex >= 0 && pager.currentIndex < pager.media.length
                                             ? (pager.media[pager.currentIndex].attachmentId ?? "") : ""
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

            Loader {
                anchors.fill: parent
                sourceComponent: modelData.type === "video" ? videoItem : imageItem
            }
            Component {
                id: imageItem
                AuthorizedImage {
                    objectName: "pagerImage"
                    imageId: modelData.attachmentId
                    blurHash: modelData.blurHash ?? ""
                    requestWidth: 600
                    fillMode: Image.PreserveAspectFit
                }
            }
            Component {
                id: videoItem
                VideoPlayerView {
                    objectName: "pagerVideo"
                    hostState: pager.host
                    videoId: modelData.attachmentId
                    activeId: pager.currentMediaId
                    aspectRatio: modelData.ratio > 0 ? modelData.ratio : 16 / 9
                    blurHash: modelData.blurHash ?? ""
                }
            }
        }
        TapHandler { onTapped: pager.tapped(index) }
    }
}
