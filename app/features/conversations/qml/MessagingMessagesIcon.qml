import QtQuick
import QtQuick.Controls
import Quorvel

// The messages button of the home app bar: an envelope in a compact round
// button with the number of unread threads in a badge ("999+" above 999),
// shown only while there are any.
Item {
    id: button

    // The badge's text: empty hides it.
    property string badge: ""
    property color color: "black"
    property string tooltip: ""

    signal clicked()

    width: 40
    height: 40

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: area.containsMouse ? Qt.rgba(0, 0, 0, 0.06) : "transparent"
    }

    KitIcon {
        objectName: "messagesIconEnvelope"
        anchors.centerIn: parent
        size: 18
        color: button.color
        path: "M20 4H4c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h16c1.1 0 2-.9 2-2V6c0-1.1-.9-2-2-2zm0 4l-8 5-8-5V6l8 5 8-5v2z"
    }

    Rectangle {
        objectName: "badge"
        visible: button.badge !== ""
        height: 16
        width: Math.max(16, badgeText.implicitWidth + 8)
        radius: 8
        color: "#BA1A1A"
        x: parent.width / 2 + 3
        y: parent.height / 2 - 15
        StyledText {
            id: badgeText
            objectName: "badgeText"
            textStyle: TypeScale.labelSmall
            anchors.centerIn: parent
            text: button.badge
            color: "white"
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }

    ToolTip.visible: button.tooltip !== "" && area.containsMouse
    ToolTip.text: button.tooltip
}
