import QtQuick
import Quorvel

// A person who joined through a member's invitations: their picture or
// initials, when they joined, their name and their place; the verified mark
// for an account with a name. `tappable` rows open the person's profile.
Item {
    id: row

    required property var invitee
    property bool tappable: false
    property bool showVerified: row.invitee.verified
    property string verifiedLabel: ""
    property color textColor: "#191C1D"
    property color subtleColor: "#40484C"
    property color primaryColor: "#00677F"

    signal tapped()

    objectName: "invitee:" + row.invitee.id
    height: 76

    TapHandler {
        enabled: row.tappable
        onTapped: row.tapped()
    }
    UserAvatar {
        id: avatar
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        radius: 22
        name: row.invitee.name
        imageSource: row.invitee.pictureId !== ""
                     ? "image://authorized/image/" + row.invitee.pictureId + "?width=88" : ""
    }
    Column {
        anchors { left: avatar.right; leftMargin: 16; right: verified.left; rightMargin: 8
                  verticalCenter: parent.verticalCenter }
        Text {
            objectName: "inviteeTime"
            text: Kit.relativeTimeLabel(row.invitee.createdAt)
            color: row.subtleColor
            font.pixelSize: 12
        }
        Text {
            objectName: "inviteeName"
            width: parent.width
            elide: Text.ElideRight
            text: row.invitee.name
            color: row.textColor
            font.pixelSize: 16
        }
        Text {
            objectName: "inviteePlace"
            width: parent.width
            elide: Text.ElideRight
            text: row.invitee.place
            color: row.subtleColor
            font.pixelSize: 13
        }
    }
    Column {
        id: verified
        objectName: "inviteeVerified"
        visible: row.showVerified
        width: row.showVerified ? Math.max(badge.implicitWidth, verifiedText.implicitWidth) : 0
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        Text {
            id: badge
            anchors.horizontalCenter: parent.horizontalCenter
            text: "\u2714"
            color: row.primaryColor
            font.pixelSize: 18
        }
        Text {
            id: verifiedText
            anchors.horizontalCenter: parent.horizontalCenter
            text: row.verifiedLabel
            color: row.primaryColor
            font.pixelSize: 11
        }
    }
}
