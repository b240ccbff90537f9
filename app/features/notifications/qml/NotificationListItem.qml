import QtQuick
import Quorvel

// One notification inside its section's card: the picture or initials, the
// label and when it happened. Unread rows draw the label strong and the time
// in a colour of its own; read rows draw both muted. The last row of a
// section closes the card with rounded corners and 12 pixels of space.
Item {
    id: row

    // A row of NotificationsPageState (newItems / earlierItems).
    property var item
    property color cardColor
    property color strongColor
    property color timeColor
    property color mutedColor
    signal tapped()

    readonly property bool last: row.item.last === true
    readonly property bool read: row.item.isRead === true
    readonly property real bottomSpace: row.last ? 12 : 0

    objectName: "notification:" + row.item.id
    implicitHeight: (row.item.drawsNothing ? 0 : content.height + 16) + row.bottomSpace

    Rectangle {
        anchors.fill: parent
        color: row.cardColor
        radius: row.last ? 12 : 0
        // Square top corners: the card continues above.
        Rectangle {
            visible: row.last && parent.height > 12
            width: parent.width
            height: 12
            color: row.cardColor
        }
    }

    Row {
        id: content
        visible: !row.item.drawsNothing
        y: 8
        x: 16
        width: row.width - 32
        spacing: 16

        Rectangle {
            objectName: "notificationAvatar"
            width: 40
            height: 40
            radius: 20
            color: "#C5E7FF"
            StyledText {
                objectName: "notificationInitials"
                anchors.centerIn: parent
                textStyle: TypeScale.titleSmall
                color: "#001E2D"
                text: row.item.initials
            }
            // The person's (or channel's) picture over the initials.
            UserAvatar {
                objectName: "notificationPicture"
                anchors.fill: parent
                radius: 20
                visible: (row.item.pictureId ?? "") !== ""
                imageSource: visible ? "image://authorized/image/" + row.item.pictureId + "?width=80" : ""
                name: row.item.initials
            }
        }
        Column {
            width: content.width - 40 - 16
            spacing: 2
            StyledText {
                objectName: "notificationLabel"
                width: parent.width
                wrapMode: Text.Wrap
                textStyle: TypeScale.bodyMedium
                weight: row.read ? Font.Normal : Font.Medium
                color: row.read ? row.mutedColor : row.strongColor
                text: row.item.label
            }
            TimeLabel {
                objectName: "notificationTime"
                color: row.read ? row.mutedColor : row.timeColor
                time: row.item.createdAt
            }
        }
    }

    MouseArea {
        objectName: "notificationTap"
        anchors.fill: parent
        enabled: !row.item.drawsNothing
        cursorShape: Qt.PointingHandCursor
        onClicked: row.tapped()
    }
}
