import QtQuick
import QtQuick.Controls
import Quorvel

// The member's invites: how many are used, who joined through them by the
// way they joined, and the main action at the bottom.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: InvitesListingState { id: ps; page: root }
    objectName: "page:InvitesListingRoute"
    scrolls: false

    body: Item {
        anchors.fill: parent

        Column {
            id: head
            x: Math.max(16, (parent.width - 764) / 2)
            y: 16
            width: Math.min(764, parent.width - 32)
            spacing: 8
            Text {
                objectName: "invitesTitle"
                width: parent.width
                wrapMode: Text.WordWrap
                text: ps.label("11_2_your_invites_invite_inviteCount_pageTitle")
                color: root.textColor
                font.pixelSize: 24
                font.weight: Font.Medium
            }
            Text {
                objectName: "inviteCountText"
                width: parent.width
                visible: !ps.quotaLoading
                wrapMode: Text.WordWrap
                text: ps.label("11_2_your_invites_invite_inviteCount_helpText",
                               { "x": String(ps.used), "y": String(ps.total) })
                color: root.subtleColor
                font.pixelSize: 15
            }
        }
        BusyIndicator {
            objectName: "inviteesLoading"
            anchors.centerIn: list
            visible: ps.inviteesLoading
            running: visible
        }
        ListView {
            id: list
            objectName: "inviteeList"
            anchors { top: head.bottom; topMargin: 8; bottom: action.top; bottomMargin: 8
                      left: head.left; right: head.right }
            clip: true
            visible: !ps.inviteesLoading
            model: ps.rows
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: Loader {
                id: line
                required property var modelData
                width: ListView.view.width
                sourceComponent: line.modelData.kind === "header" ? headerRow : personRow
                Component {
                    id: headerRow
                    Text {
                        objectName: "inviteGroup:" + line.modelData.type
                        topPadding: 16
                        bottomPadding: 4
                        text: line.modelData.text
                        color: root.primaryColor
                        font.pixelSize: 14
                        font.weight: Font.Medium
                    }
                }
                Component {
                    id: personRow
                    InviteeRow {
                        invitee: line.modelData
                        tappable: line.modelData.verified
                        verifiedLabel: ps.label("11_2_your_invites_invite_newDiscipleVerified_label")
                        textColor: root.textColor
                        subtleColor: root.subtleColor
                        primaryColor: root.primaryColor
                        onTapped: ps.openInvitee(line.modelData.id)
                    }
                }
            }
        }
        InviteMainAction {
            id: action
            actions: ps
            visible: ps.mainActionShown
            anchors { bottom: parent.bottom; bottomMargin: 16; horizontalCenter: parent.horizontalCenter }
        }
    }
}
