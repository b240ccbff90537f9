import QtQuick
import QtQuick.Controls
import Quorvel

// The main action of the invite pages: while the member has invites left,
// "Invite someone"; once they are used up, the request for more invites in
// the support conversation.
Button {
    id: action

    required property InviteOthersState actions

    objectName: action.actions.canInvite ? "inviteButton" : "moreInvitesButton"
    focusPolicy: Qt.NoFocus
    enabled: !action.actions.supportBusy
    text: action.actions.canInvite
          ? "\u2795  " + action.actions.label("11_1_invite_others_invite_inviteDiscipleMaker_buttonText")
          : "\uD83D\uDCAC  " + action.actions.label("11_2_your_invites_invite_moreInvites_buttonText")
    onClicked: action.actions.mainAction()
}
