import QtQuick
import QtQuick.Controls
import Quorvel

// A picture of the core API, loaded with the member's token over its
// blurhash placeholder. A failed picture waits for a tap on its refresh icon;
// with `autoRetry` it is first tried again after 3, 8, 20 and 45 s. A reload
// counts for the image id: every picture of that id loads again. A zoomable picture zooms
// by pinching, and a double tap doubles it around the tapped point (or
// returns it to its size when zoomed).
Item {
    id: image

    property string imageId
    property string blurHash
    property int requestWidth: 0
    property bool autoRetry: false
    property int fillMode: Image.PreserveAspectCrop
    property int reload: reloads.count
    readonly property bool loaded: picture.status === Image.Ready
    property bool zoomable: false
    readonly property bool zoomed: zoom.scale > 1
    // Where the last press on the picture was (the centre when none).
    property point pressedAt: Qt.point(width / 2, height / 2)

    function resetZoom() {
        zoom.scale = 1
        zoom.x = 0
        zoom.y = 0
    }
    // A double tap: back to 1× when zoomed, else 2× around the pressed point.
    function toggleZoom() {
        if (image.zoomed) {
            image.resetZoom()
            return
        }
        zoom.x = -image.pressedAt.x
        zoom.y = -image.pressedAt.y
        zoom.scale = 2
    }

    onImageIdChanged: { retry.reset(); image.resetZoom() }
    clip: zoomable

    Item {
        id: zoom
        objectName: "authorizedZoom"
        width: image.width
        height: image.height
        transformOrigin: Item.TopLeft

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
    }
    PinchHandler {
        objectName: "authorizedPinch"
        target: zoom
        enabled: image.zoomable
        minimumScale: 1
        maximumScale: 4
        onActiveChanged: if (!active && zoom.scale <= 1) image.resetZoom()
    }
    // Zoomed: drags move the picture (and are not left to a pager around it).
    DragHandler {
        target: zoom
        enabled: image.zoomable && image.zoomed
    }
    TapHandler {
        enabled: image.zoomable
        gesturePolicy: TapHandler.DragThreshold
        onPressedChanged: if (pressed) image.pressedAt = point.position
        onDoubleTapped: image.toggleZoom()
    }
    ImageReloadCounter { id: reloads; imageId: image.imageId }
    ImageRetry { id: retry; onRetry: reloads.bump() }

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
        onClicked: reloads.bump()
    }
}
