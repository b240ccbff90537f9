import QtQuick
import QtQuick.Controls
import Quorvel

// One video of a post: the blurred placeholder until the player is ready,
// then the playing video at its ratio. Plays and pauses by how much of it is
// on screen; pauses when its pager shows another item.
Item {
    id: view

    property VideoPagerState host
    property AccountPageState hostState: host
    property string videoId
    property string activeId
    property real aspectRatio: 16 / 9
    property string blurHash
    readonly property VideoPlayback playback: surface.playback
    readonly property bool ready: playback !== null && playback.ready

    objectName: "videoPlayerView:" + videoId

    BlurHashImage {
        anchors.fill: parent
        hash: view.blurHash
    }

    Item {
        id: box
        anchors.centerIn: parent
        width: Math.min(view.width, view.height * view.aspectRatio)
        height: width / view.aspectRatio

        VideoSurface {
            id: surface
            objectName: "videoSurface"
            anchors.fill: parent
            host: view.hostState
            videoId: view.videoId
            activeId: view.activeId
            visible: view.ready
        }
        BusyIndicator {
            objectName: "videoLoading"
            anchors.centerIn: parent
            running: !view.ready && (view.playback === null || view.playback.failure === "")
            visible: running
        }
    }

    Rectangle {
        objectName: "videoFailure"
        visible: view.playback !== null && view.playback.failure !== ""
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, failureText.implicitWidth + 32)
        height: failureText.implicitHeight + 24
        radius: 8
        color: "#cc000000"
        Text {
            id: failureText
            anchors.centerIn: parent
            width: parent.width - 32
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            text: view.playback ? view.playback.failure : ""
        }
    }
}
