import QtQuick
import QtQuick.Controls
import Quorvel

// The channel's code: shown with its expiry, copied, or replaced by a new one.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ChannelInviteCodeState { id: state; page: root }
    objectName: "page:ChannelInviteCodeRoute"

    Text {
        width: parent.width
        text: state.label("6_5_channels_page_view_channel_as_admin_channel_invite_getChannelCode_label")
        wrapMode: Text.WordWrap
        color: root.textColor
        font.pixelSize: 22
    }
    Text {
        width: parent.width
        text: state.label("6_5_channels_page_view_channel_as_admin_channel_invite_getChannelCode_text", { "channel name": state.channelName })
        wrapMode: Text.WordWrap
        color: root.subtleColor
        font.pixelSize: 15
    }
    BusyIndicator {
        objectName: "codeLoading"
        visible: state.loading
        running: visible
        anchors.horizontalCenter: parent.horizontalCenter
    }
    Column {
        visible: state.hasCode
        width: parent.width
        spacing: 16
        TextEdit {
            objectName: "code"
            width: parent.width
            readOnly: true
            selectByMouse: true
            horizontalAlignment: TextEdit.AlignHCenter
            wrapMode: TextEdit.Wrap
            text: state.code
            color: root.textColor
            font.pixelSize: Math.min(48, Math.max(20, parent.width / Math.max(1, state.code.length) * 1.4))
            font.weight: Font.Medium
        }
        Text {
            objectName: "expiry"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: state.expiryText
            wrapMode: Text.WordWrap
            color: root.subtleColor
            font.pixelSize: 14
        }
        Button {
            objectName: "copyButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "\u2398  " + state.label("6_5_channels_page_view_channel_as_admin_channel_invite_copyCode")
            onClicked: state.copyCode()
        }
        Button {
            objectName: "generateButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "\u21BB  " + state.label("6_5_channels_page_view_channel_as_admin_channel_invite_generateNewCode")
            onClicked: state.generateNewCode()
        }
    }
}
