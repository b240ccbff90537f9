import QtQuick
import QtQuick.Controls
import Quorvel

// A picture of the core API, loaded with the member's token over its
// blurhash placeholder. A failed picture is tried again after 3, 8, 20 and
// 45 s, then waits for a tap on its refresh icon.
Item {
    id: image

    property string imageId
    property string blurHash
    property int requestWidth: 0
    property bool autoRetry: true
    property int fillMode: Image.PreserveAspectCrop
    property int reload: 0
    readonly property bool loaded: picture.status === Image.Ready

    onImageIdChanged: retry.reset()

    BlurHashImage { anchors.fill: parent; hash: image.blurHash }

    Image {
        id: picture
        objectName: "authorizedPicture"
        anchors.fill: parent
        asynchronous: true
        cache: false
        fillMode: image.fillMode
        source: image.imageId === "" ? ""
                : "image://authorized/image/" + image.imageId
                  + (image.requestWidth > 0 ? "?width=" + image.requestWidth : "") + "#" + image.reload
        onStatusChanged: if (status === Image.Error && image.autoRetry) retry.failed()
    }
    ImageRetry { id: retry; onRetry: image.reload += 1 }

    BusyIndicator {
        anchors.centerIn: parent
        width: 36; height: 36
        running: picture.status === Image.Loading && image.width > 48
        visible: running
    }
    ToolButton {
        objectName: "authorizedPictureRefresh"
        anchors.centerIn: parent
        visible: picture.status === Image.Error
        text: "\u21BB"
        font.pixelSize: image.width > 48 ? 32 : 16
        onClicked: image.reload += 1
    }
}
