import QtQuick
import Quorvel

// The invitation to the channel: who invited the member, to which channel and
// when, with decline and accept.
Item {
    id: card

    property AppTheme theme
    property ChannelDetailState detail
    readonly property var invitation: card.detail ? card.detail.invitation : ({})

    height: box.height + 16

    Rectangle {
        id: shadow
        x: box.x + 1; y: box.y + 3
        width: box.width; height: box.height
        radius: 12
        color: Qt.rgba(0, 0, 0, 0.12)
    }
    Rectangle {
        id: box
        x: 16; y: 8
        width: parent.width - 32
        height: content.implicitHeight + 32
        radius: 12
        color: card.theme ? card.theme.surface : "white"
        Column {
            id: content
            x: 16; y: 16
            width: parent.width - 32
            spacing: 12
            Row {
                width: parent.width
                spacing: 12
                Item {
                    width: 40; height: 40
                    UserAvatar {
                        anchors.fill: parent
                        visible: (card.invitation.pictureId ?? "") !== ""
                        radius: 20
                        imageSource: visible ? "image://authorized/image/" + card.invitation.pictureId + "?width=80" : ""
                    }
                    Rectangle {
                        anchors.fill: parent
                        visible: (card.invitation.pictureId ?? "") === ""
                        radius: 20
                        color: card.theme ? Qt.lighter(card.theme.primary, 1.6) : "#B3E5FC"
                        Text { color: palette.windowText; anchors.centerIn: parent; text: card.invitation.initials ?? ""; font.pixelSize: 15 }
                    }
                }
                StyledText {
                    objectName: "invitationText"
                    width: parent.width - 52
                    wrapMode: Text.Wrap
                    textFormat: Text.StyledText
                    textStyle: TypeScale.bodyMedium
                    color: card.theme ? card.theme.onSurface : "#191C1D"
                    function esc(s) { return String(s ?? "").replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;") }
                    text: card.detail ? "<b>" + esc(card.invitation.fromName) + "</b>"
                          + esc(card.detail.label(card.invitation.publicChannel
                                                 ? "10_0_view_notifications_notifications_publicChannelJoin_label"
                                                 : "10_0_view_notifications_notifications_privateChannelJoin_label",
                                                 { "Channel name": "" }))
                          + "<b>" + esc(card.invitation.groupName) + "</b><br>"
                          + esc(card.invitation.createdAt ? Kit.relativeTimeLabel(card.invitation.createdAt) : "") : ""
                }
            }
            Row {
                anchors.right: parent.right
                spacing: 12
                Item {
                    objectName: "invitationDecline"
                    width: declineText.implicitWidth + 24; height: 40
                    StyledText {
                        id: declineText
                        anchors.centerIn: parent
                        textStyle: TypeScale.labelLarge
                        text: card.detail ? card.detail.texts["6_6_channels_page_view_channel_as_invitee_channel_decline_buttonText"] ?? "" : ""
                        color: card.theme ? card.theme.primary : "#0395CC"
                    }
                    TapHandler { onTapped: card.detail.declineInvitation() }
                }
                Rectangle {
                    objectName: "invitationAccept"
                    width: acceptText.implicitWidth + 32; height: 40; radius: 20
                    color: card.theme ? card.theme.primary : "#0395CC"
                    StyledText {
                        id: acceptText
                        anchors.centerIn: parent
                        textStyle: TypeScale.labelLarge
                        text: card.detail ? card.detail.texts["6_1_channel_join_a_channel_channel_joinChannel_button"] ?? "" : ""
                        color: "white"
                    }
                    TapHandler { onTapped: card.detail.acceptInvitation() }
                }
            }
        }
    }
}
