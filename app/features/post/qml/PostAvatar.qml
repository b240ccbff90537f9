import QtQuick
import Quorvel

// A round picture by image id, or the initials when there is none.
Item {
    id: avatar

    property string imageId
    property string initials
    property real radius: 24
    property color fill: "#CDE5F2"
    property color textColor: "#001E2C"

    implicitWidth: 2 * radius
    implicitHeight: 2 * radius

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: avatar.fill
        Text {
            anchors.centerIn: parent
            visible: !picture.loaded
            text: avatar.initials
            color: avatar.textColor
            font.pixelSize: avatar.radius * 0.7
        }
    }
    AuthorizedImage {
        id: picture
        anchors.fill: parent
        visible: avatar.imageId !== "" && picture.loaded
        imageId: avatar.imageId
        requestWidth: Math.ceil(2 * avatar.radius)
        // A missing picture leaves the initials; no retries for a small face.
        autoRetry: false
    }
}
