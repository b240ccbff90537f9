import QtQuick
import Quorvel

// An invitation not used yet: "#" in the avatar, its number and that it is
// still open.
Item {
    id: row

    property int number: 1
    property string numberLabel: ""
    property string openLabel: ""
    property color textColor: "#191C1D"
    property color subtleColor: "#40484C"

    objectName: "openInviteSlot:" + row.number
    height: 64

    UserAvatar {
        id: avatar
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        radius: 22
        name: "#"
    }
    Column {
        anchors { left: avatar.right; leftMargin: 16; right: parent.right; verticalCenter: parent.verticalCenter }
        Text {
            width: parent.width
            text: row.numberLabel
            color: row.textColor
            font.pixelSize: 16
        }
        Text {
            width: parent.width
            text: row.openLabel
            color: row.subtleColor
            font.pixelSize: 13
        }
    }
}
