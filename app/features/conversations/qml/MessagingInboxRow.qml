import QtQuick
import QtQuick.Controls
import Quorvel

// One conversation of the inbox: avatar (people for a group), title with the
// stopwatch of disappearing messages when it fits, the preview (a clock
// while work is pending, a glyph for attachments), the time of the last
// activity and the unread count. Selected rows are highlighted.
Rectangle {
    id: row

    property var thread: ({})
    property bool first: false
    property bool last: false
    property color onSurface: "#191C1D"
    property color muted: "#42474E"
    property color cardColor: "#F8FAFA"
    property color selectedColor: "#D3E4F5"
    property color primary: "#0395CC"
    property color badgeTextColor: "#FFFFFF"

    signal tapped()
    signal longPressed()
    signal secondaryTapped(real globalX, real globalY)

    objectName: "messagingInboxRow:" + (thread.id || "")
    height: 76
    color: thread.selected ? row.selectedColor : row.cardColor
    radius: (first || last) ? 12 : 0
    // Square the corners that face a neighbour.
    Rectangle {
        visible: row.first !== row.last
        color: row.color
        width: parent.width
        height: 12
        y: row.first ? parent.height - 12 : 0
    }

    Rectangle {
        id: groupAvatar
        visible: row.thread.group === true
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 48; height: 48; radius: 24
        color: "#D3E4F5"
        StyledText { anchors.centerIn: parent; text: "\u{1F465}"; font.pixelSize: 18 }
    }
    UserAvatar {
        id: avatar
        objectName: "messagingInboxRowAvatar"
        visible: row.thread.group !== true
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        radius: 24
        name: row.thread.pictureId ? row.thread.title : (row.thread.avatarName || "?")
        imageSource: row.thread.pictureId ? "image://authorized/image/" + row.thread.pictureId + "?width=96" : ""
    }

    Row {
        id: titleLine
        anchors.left: avatar.right
        anchors.leftMargin: 16
        anchors.right: trailing.left
        anchors.rightMargin: 8
        y: 12
        spacing: 6
        StyledText {
            id: title
            objectName: "messagingInboxRowTitle"
            width: Math.min(implicitWidth, titleLine.width - (badge.visible ? 18 + 6 : 0))
            maximumLineCount: 2
            elide: Text.ElideRight
            textStyle: TypeScale.titleSmall
            color: row.onSurface
            text: row.thread.title || ""
        }
        MessagingCountdownBadge {
            id: badge
            objectName: "messagingInboxRowCountdown"
            anchors.verticalCenter: title.verticalCenter
            countdown: row.thread.countdown || 0
            size: 12
            color: row.muted
            // Only when the title leaves room for it.
            visible: (row.thread.countdown || 0) >= 1 && titleLine.width - 18 > 0 && !title.truncated
        }
    }

    Row {
        anchors.left: titleLine.left
        anchors.right: trailing.left
        anchors.rightMargin: 8
        anchors.top: titleLine.bottom
        anchors.topMargin: 2
        spacing: 4
        KitIcon {
            objectName: "messagingInboxRowPending"
            visible: row.thread.pending === true
            size: 14
            color: row.muted
            path: "M12 2a10 10 0 1 0 0 20 10 10 0 0 0 0-20zm0 18a8 8 0 1 1 0-16 8 8 0 0 1 0 16zm.5-13H11v6l5.25 3.15.75-1.23-4.5-2.67z"
        }
        KitIcon {
            objectName: "messaging_preview_attachment_glyph"
            visible: (row.thread.glyph || "") !== ""
            size: 12
            color: row.muted
            name: row.thread.glyph === "pdf" ? "document" : ""
            path: row.thread.glyph === "image"
                  ? "M21 19V5a2 2 0 0 0-2-2H5a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h14a2 2 0 0 0 2-2zM8.5 13.5l2.5 3 3.5-4.5 4.5 6H5l3.5-4.5z" : ""
        }
        StyledText {
            objectName: "messagingInboxRowPreview"
            width: parent.width - x
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            textStyle: TypeScale.bodyMedium
            color: row.muted
            text: row.thread.preview || ""
        }
    }

    Column {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        StyledText {
            objectName: "messagingInboxRowTime"
            anchors.right: parent.right
            textStyle: TypeScale.bodySmall
            color: row.muted
            text: row.thread.time || ""
        }
        Item {
            anchors.right: parent.right
            width: unread.visible ? unread.width : 1
            height: 16
            Rectangle {
                id: unread
                objectName: "messagingInboxRowUnread"
                visible: (row.thread.unread || 0) >= 1
                anchors.right: parent.right
                height: 16
                width: Math.max(16, unreadText.implicitWidth + 8)
                radius: 8
                color: row.primary
                StyledText {
                    id: unreadText
                    anchors.centerIn: parent
                    textStyle: TypeScale.labelSmall
                    color: row.badgeTextColor
                    text: String(row.thread.unread || 0)
                }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton) {
                const p = mapToGlobal(mouse.x, mouse.y)
                row.secondaryTapped(p.x, p.y)
            } else {
                row.tapped()
            }
        }
        onPressAndHold: (mouse) => { if (mouse.button === Qt.LeftButton) row.longPressed() }
    }
}
