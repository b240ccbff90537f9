import QtQuick
import QtQuick.Controls
import Quorvel

// A full-height vertical pager of videos, one per page, moved by swiping,
// the wheel or the arrow keys. Each page shows the video with its controls
// and the post's author and text.
FocusScope {
    id: pager

    property VideoPagerState pagerState
    property string emptyText: ""
    property string retryText: ""
    // A tap on a page's text opens its post with the video posts after it.
    property bool opensPosts: false

    Rectangle { anchors.fill: parent; color: "black" }

    ListView {
        id: list
        objectName: "videoPagerList"
        anchors.fill: parent
        orientation: ListView.Vertical
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 300
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        focus: true
        model: pager.pagerState ? pager.pagerState.entries : []
        onCurrentIndexChanged: if (pager.pagerState && currentIndex >= 0) pager.pagerState.pageChanged(currentIndex)
        Keys.onUpPressed: decrementCurrentIndex()
        Keys.onDownPressed: incrementCurrentIndex()
        onAtYEndChanged: if (atYEnd && pager.pagerState && pager.pagerState.canLoadMore) pager.pagerState.loadMore()

        delegate: Item {
            id: reel
            required property var modelData
            required property int index
            width: list.width
            height: list.height
            objectName: "reel:" + index

            VideoPlayerView {
                id: player
                anchors { left: parent.left; right: parent.right; top: parent.top; bottom: controlsBar.top }
                host: pager.pagerState
                videoId: reel.modelData.videoId
                activeId: pager.pagerState ? pager.pagerState.currentVideoId : ""
                aspectRatio: reel.modelData.ratio
                blurHash: reel.modelData.blurHash
            }
            Column {
                id: caption
                anchors { left: parent.left; right: parent.right; bottom: controlsBar.top; margins: 16 }
                spacing: 4
                Text {
                    objectName: "reelOwner"
                    text: reel.modelData.ownerName + (reel.modelData.channelName ? " \u00B7 " + reel.modelData.channelName : "")
                    color: "white"
                    font.bold: true
                    style: Text.Outline
                    styleColor: "#80000000"
                }
                Text {
                    objectName: "reelBody"
                    width: parent.width
                    text: reel.modelData.body
                    color: "white"
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    style: Text.Outline
                    styleColor: "#80000000"
                }
            }
            MouseArea {
                objectName: "reelOpenPost"
                anchors.fill: caption
                enabled: pager.opensPosts
                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: pager.pagerState.openPost(reel.index)
            }
            ToolButton {
                objectName: "reelDownload"
                anchors { right: parent.right; top: parent.top; margins: 8 }
                text: "\u2193"
                font.pixelSize: 22
                palette.buttonText: "white"
                onClicked: pager.pagerState.downloadVideo(reel.index)
            }
            VideoControls {
                id: controlsBar
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 48
                playback: player.playback
            }
        }
    }

    WheelHandler {
        target: null
        onWheel: (event) => {
            if (event.angleDelta.y < 0) list.incrementCurrentIndex()
            else if (event.angleDelta.y > 0) list.decrementCurrentIndex()
        }
    }

    Connections {
        target: pager.pagerState
        function onShowPage(index) { list.positionViewAtIndex(index, ListView.Beginning); list.currentIndex = index }
    }

    Column {
        objectName: "videoPagerEmpty"
        visible: list.count === 0 && pager.pagerState !== null && !pager.pagerState.loading
        anchors.centerIn: parent
        spacing: 12
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            color: "white"
            text: pager.pagerState && pager.pagerState.hasError ? pager.retryText : pager.emptyText
        }
        Button {
            objectName: "videoPagerRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: pager.pagerState !== null && pager.pagerState.hasError
            text: "Try again"
            onClicked: pager.pagerState.refresh()
        }
    }
    BusyIndicator {
        anchors.centerIn: parent
        running: list.count === 0 && pager.pagerState !== null && pager.pagerState.loading
        visible: running
    }
}
