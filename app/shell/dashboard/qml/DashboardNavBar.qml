import QtQuick
import Quorvel

// The navigation bar at the bottom of narrow windows: one destination per
// shown slot; only the selected one shows its label.
Rectangle {
    id: navBar

    property DashboardState dash
    property AppTheme theme

    height: 72
    color: navBar.theme ? navBar.theme.navigationBarBackground : "#F8FAFB"

    Row {
        anchors.fill: parent
        Repeater {
            model: navBar.dash ? navBar.dash.navSlots : []
            delegate: DashboardNavDestination {
                required property var modelData
                required property int index
                objectName: "navSlot:" + modelData.name
                width: navBar.width / Math.max(1, navBar.dash.navSlots.length)
                height: navBar.height
                slot: modelData
                selected: navBar.dash.selectedSlotIndex === index
                theme: navBar.theme
                onClicked: navBar.dash.selectSlot(index)
            }
        }
    }
}
