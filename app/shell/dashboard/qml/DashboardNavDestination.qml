import QtQuick
import Quorvel

// One navigation destination: the slot's icon (its filled form when selected,
// in the primary colour) and, only when selected, its label.
Item {
    id: destination

    property var slot: ({})
    property bool selected: false
    property AppTheme theme

    signal clicked()

    readonly property string iconName: {
        const name = destination.slot.icon || ""
        const filled = { "home": "homeFilled", "videos": "videosFilled", "globe": "globeFilled" }
        return destination.selected && filled[name] !== undefined ? filled[name] : name
    }
    readonly property color tint: destination.selected
                                  ? (destination.theme ? destination.theme.primary : "#00677F")
                                  : (destination.theme ? destination.theme.onSurfaceVariant : "#40484C")

    Rectangle {
        objectName: "indicator"
        visible: destination.selected
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: icon.bottom
        anchors.bottomMargin: -4
        width: 56
        height: 32
        radius: 16
        color: destination.theme ? destination.theme.navigationBarIndicator : "#B8EAFF"
    }

    DashboardIcon {
        id: icon
        objectName: "slotIcon"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 12
        name: destination.iconName
        color: destination.tint
    }

    StyledText {
        objectName: "slotLabel"
        textStyle: TypeScale.labelMedium
        visible: destination.selected
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: icon.bottom
        anchors.topMargin: 6
        text: destination.slot.label || ""
        color: destination.tint
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: destination.clicked()
    }
}
