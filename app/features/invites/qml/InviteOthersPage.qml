import QtQuick
import QtQuick.Controls
import Quorvel

// Inviting others: why the service grows by invitation, the member's
// invites, and the main action.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: InviteOthersState { id: ps; page: root }
    objectName: "page:InviteOthersRoute"
    backGlyph: "\u2715"
    scrolls: true

    Column {
        id: intro
        width: parent.width
        spacing: 16
        Image {
            objectName: "inviteOthersPicture"
            anchors.horizontalCenter: parent.horizontalCenter
            height: 180
            fillMode: Image.PreserveAspectFit
            sourceSize.height: 180
            source: "file:" + Kit.assetsPath + "/images/inviteOthers/inviteOthers.svg"
        }
        Text {
            objectName: "inviteOthersTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: ps.label("11_1_invite_others_invite_inviteOthers_label")
            color: root.textColor
            font.pixelSize: 24
            font.weight: Font.Medium
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: ps.label("11_1_invite_others_invite_discipleMakers_helpText")
            color: root.subtleColor
            font.pixelSize: 15
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: ps.label("11_1_invite_others_invite_trustedRelationship_helpText")
            color: root.subtleColor
            font.pixelSize: 15
        }
    }
    // The two blocks spread apart: the bottom block sits at the page's foot
    // when the page is taller than both.
    Item {
        width: parent.width
        height: Math.max(0, root.flickable.height - 48 - intro.height - bottom.height - 32)
    }
    Column {
        id: bottom
        objectName: "inviteOthersBottom"
        width: parent.width
        spacing: 8
        visible: !ps.quotaLoading
        Button {
            objectName: "seeMyInvitesButton"
            anchors.horizontalCenter: parent.horizontalCenter
            focusPolicy: Qt.NoFocus
            flat: true
            text: ps.label("4_1_common_labels_and_buttons_common_seeMyInvites_label")
            onClicked: ps.open("InvitesListingRoute")
        }
        InviteMainAction {
            actions: ps
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }
}
