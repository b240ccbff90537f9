import QtQuick
import QtQuick.Controls
import Quorvel

// The preview of a video over its blurhash placeholder: the animated GIF
// preview, played; while it loads, the still fading in with a progress
// ring; when it fails, a refresh icon that loads both again. Both pictures
// are fetched with the member's token, at the size given (rounded up to
// even numbers).
Item {
    id: thumb

    property string videoId
    // The kind of preview asked for by the caller ("gif"); the view shows
    // the still while the animated one loads, whatever this says.
    property string type: "gif"
    property int requestWidth: 0
    property int requestHeight: 0
    property string blurHash
    property int fillMode: Image.PreserveAspectCrop
    // Taps on the refresh icon: each gives both pictures a new load.
    property int retry: 0
    readonly property bool loaded: preview.status === AuthorizedAnimatedImage.Ready
    readonly property string sizeQuery: {
        const parts = []
        if (thumb.requestWidth > 0) parts.push("width=" + thumb.requestWidth)
        if (thumb.requestHeight > 0) parts.push("height=" + thumb.requestHeight)
        return parts.length > 0 ? "?" + parts.join("&") : ""
    }

    objectName: "videoThumbnail:" + videoId

    BlurHashImage { anchors.fill: parent; hash: thumb.blurHash }

    // The still: the loading view of the preview.
    Image {
        id: still
        objectName: "videoThumbnailStill"
        anchors.fill: parent
        asynchronous: true
        cache: false
        fillMode: thumb.fillMode
        visible: preview.status === AuthorizedAnimatedImage.Loading
        opacity: status === Image.Ready ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        source: thumb.videoId === "" || !visible ? ""
                : "image://authorized/thumbnail/" + thumb.videoId + "/jpg" + thumb.sizeQuery + "#" + thumb.retry
    }

    AuthorizedAnimatedImage {
        id: preview
        objectName: "videoThumbnailPreview"
        anchors.fill: parent
        fillMode: thumb.fillMode
        source: thumb.videoId === "" ? "" : "thumbnail/" + thumb.videoId + "/gif" + thumb.sizeQuery + "#" + thumb.retry
    }

    ProgressRing {
        objectName: "videoThumbnailLoading"
        anchors.centerIn: parent
        width: 36; height: 36
        color: "white"
        visible: preview.status === AuthorizedAnimatedImage.Loading && thumb.width > 48
        value: preview.progress >= 0 ? preview.progress : null
    }
    ToolButton {
        objectName: "videoThumbnailRefresh"
        anchors.centerIn: parent
        visible: preview.status === AuthorizedAnimatedImage.Error
        text: "\u21BB"
        palette.buttonText: "white"
        font.pixelSize: 32
        onClicked: thumb.retry += 1
    }
}
