import QtQuick
import Quorvel

// A local picture covering its whole area, cropped to it. It is decoded at the
// size it is shown at, never above its own, instead of at full size; the
// decoded size only grows, so a smaller window keeps the picture it has and a
// larger one decodes it once more.
Image {
    id: cover

    // The picture, a local file.
    property url picture: ""

    readonly property size pictureSize: Kit.pictureSize(cover.picture)
    property size decodedSize: Qt.size(0, 0)

    fillMode: Image.PreserveAspectCrop
    asynchronous: true
    sourceSize: cover.decodedSize
    // Nothing is read before the size to decode at is known, unless the file
    // states none (it then loads, or fails, as it is).
    source: cover.decodedSize.width > 0 || cover.pictureSize.width <= 0 ? cover.picture : ""

    function fit() {
        const own = cover.pictureSize
        const ratio = Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
        const w = Math.ceil(cover.width * ratio)
        const h = Math.ceil(cover.height * ratio)
        if (own.width <= 0 || own.height <= 0 || w <= 0 || h <= 0) return
        const scale = Math.min(1, Math.max(w / own.width, h / own.height))
        const needed = Math.ceil(own.width * scale)
        if (needed > cover.decodedSize.width) {
            cover.decodedSize = Qt.size(needed, Math.ceil(own.height * scale))
        }
    }

    onWidthChanged: fit()
    onHeightChanged: fit()
    onPictureSizeChanged: fit()
    Component.onCompleted: fit()
}
