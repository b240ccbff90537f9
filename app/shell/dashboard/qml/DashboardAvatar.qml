import QtQuick
import Quorvel

// The member's round avatar in the dashboard: their initials in a circle with
// a ring, as long as no picture is known.
Item {
    id: avatar

    property var name: ""
    property real radius: 21
    property real ring: 1
    property real fontSize: 16
    property AppTheme theme

    implicitWidth: 2 * radius
    implicitHeight: 2 * radius
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: avatar.radius
        color: avatar.theme ? avatar.theme.outline : "#C0C8CC"
        Rectangle {
            anchors.fill: parent
            anchors.margins: avatar.ring
            radius: width / 2
            color: avatar.theme ? avatar.theme.navigationBarIndicator : "#B8EAFF"
            Text {
                objectName: "avatarInitials"
                anchors.centerIn: parent
                text: Kit.userInitials(avatar.name)
                color: avatar.theme ? avatar.theme.onSurface : "#191C1D"
                font.pixelSize: avatar.fontSize
            }
        }
    }
}
