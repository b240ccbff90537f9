import QtQuick
import Quorvel

// The navigation rail at the start of wide windows: the app-menu button on top,
// then one destination per shown slot; only the selected one shows its label.
Rectangle {
    id: rail

    property DashboardState dash
    property AppTheme theme
    property var labelOf: function(key) { return key }

    signal menuRequested()

    width: 80
    color: rail.theme ? rail.theme.navigationBarBackground : "#F8FAFB"

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 8
        spacing: 4

        DashboardIconButton {
            objectName: "railAppMenuButton"
            anchors.horizontalCenter: parent.horizontalCenter
            iconName: "menu"
            iconSize: 22
            color: rail.theme ? rail.theme.onSurface : "#191C1D"
            dot: rail.dash !== null && rail.dash.joinRequestCount > 0
            onClicked: rail.menuRequested()
        }

        Repeater {
            model: rail.dash ? rail.dash.navSlots : []
            delegate: DashboardNavDestination {
                required property var modelData
                required property int index
                objectName: "railSlot:" + modelData.name
                width: rail.width
                height: 64
                slot: modelData
                selected: rail.dash.selectedSlotIndex === index
                theme: rail.theme
                onClicked: rail.dash.selectSlot(index)
            }
        }
    }
}
