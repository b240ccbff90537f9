import QtQuick
import Quorvel

// The play sign over a video preview.
Item {
    property real iconSize: 20
    property real padding: 14
    Rectangle {
        anchors.centerIn: parent
        width: parent.iconSize + 2 * parent.padding
        height: width
        radius: width / 2
        color: Qt.rgba(0, 0, 0, 0.55)
        KitIcon { anchors.centerIn: parent; name: "play"; size: parent.parent.iconSize; color: "white" }
    }
}
