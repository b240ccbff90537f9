import QtQuick
import QtQuick.Controls
import Quorvel

// The controls under a video: play/pause/replay, a progress bar to drag,
// the position and a mute toggle. An empty bar until the player is ready.
Item {
    id: controls

    property VideoPlayback playback
    property color tint: "white"
    readonly property bool ready: playback !== null && playback.ready

    implicitHeight: 48
    objectName: "videoControls"

    Row {
        anchors.fill: parent
        visible: controls.ready

        ToolButton {
            objectName: "videoPlayPause"
            width: 48
            height: 48
            text: !controls.ready ? "" : controls.playback.finished ? "\u21BB" : controls.playback.playing ? "\u275A\u275A" : "\u25B6"
            palette.buttonText: controls.tint
            font.pixelSize: 20
            onClicked: controls.playback.togglePlay()
        }
        Slider {
            id: progress
            objectName: "videoProgress"
            width: parent.width - 48 - 56 - 48
            height: 48
            from: 0
            to: 1
            value: controls.ready && controls.playback.durationMs > 0 && !pressed
                   ? controls.playback.positionMs / controls.playback.durationMs : value
            onPressedChanged: if (!pressed) controls.playback.seekToFraction(progress.value)
        }
        Text {
            objectName: "videoPosition"
            width: 56
            height: 48
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: controls.tint
            text: controls.ready ? controls.playback.positionText : ""
        }
        ToolButton {
            objectName: "videoMute"
            width: 48
            height: 48
            text: controls.ready && controls.playback.muted ? "\uD83D\uDD07" : "\uD83D\uDD0A"
            palette.buttonText: controls.tint
            onClicked: controls.playback.toggleMute()
        }
    }
}
