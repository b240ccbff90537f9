import QtQuick
import Quorvel

// The play–pause button's icon, morphing between play (0) and pause (1) over
// 400 ms: forward when `value` turns true, backward when it turns false.
Item {
    id: toggle

    property bool value: false
    property color color: "black"
    // 0 shows play, 1 shows pause.
    property real progress: value ? 1 : 0

    implicitWidth: 48
    implicitHeight: 48

    Behavior on progress {
        NumberAnimation { duration: 400 }
    }

    KitIcon {
        objectName: "toggleIconPlay"
        anchors.centerIn: parent
        name: "play"
        size: 48
        color: toggle.color
        opacity: 1 - toggle.progress
        rotation: 90 * toggle.progress
    }
    KitIcon {
        objectName: "toggleIconPause"
        anchors.centerIn: parent
        name: "pause"
        size: 48
        color: toggle.color
        opacity: toggle.progress
        rotation: -90 * (1 - toggle.progress)
    }
}
