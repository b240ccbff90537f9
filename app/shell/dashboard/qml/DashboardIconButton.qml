import QtQuick
import QtQuick.Controls
import Quorvel

// A round icon button of the dashboard with an optional dot or number badge.
Item {
    id: button

    property string iconName
    property real iconSize: 24
    property color color: "black"
    property bool dot: false
    property string badge: ""
    property string tooltip: ""

    signal clicked()

    width: 44
    height: 44

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: area.containsMouse ? Qt.rgba(0, 0, 0, 0.06) : "transparent"
    }

    DashboardIcon {
        anchors.centerIn: parent
        name: button.iconName
        size: button.iconSize
        color: button.color
    }

    Rectangle {
        objectName: "dot"
        visible: button.dot && button.badge === ""
        width: 8
        height: 8
        radius: 4
        color: "#BA1A1A"
        x: parent.width / 2 + button.iconSize / 2 - 6
        y: parent.height / 2 - button.iconSize / 2
    }

    Rectangle {
        objectName: "badge"
        visible: button.badge !== ""
        height: 16
        width: Math.max(16, badgeText.implicitWidth + 8)
        radius: 8
        color: "#BA1A1A"
        x: parent.width / 2 + button.iconSize / 2 - 8
        y: parent.height / 2 - button.iconSize / 2 - 4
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
