import QtQuick
import QtQuick.Controls
import Quorvel

// The channel's code: shown with its expiry, copied, or replaced by a new one.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ChannelInviteCodeState { id: ps; page: root }
    objectName: "page:ChannelInviteCodeRoute"

    Text {
        width: parent.width
        text: ps.label("6_5_channels_page_view_channel_as_admin_channel_invite_getChannelCode_label")
        wrapMode: Text.WordWrap
        color: root.textColor
        font.pixelSize: 22
    }
    Text {
        width: parent.width
        text: ps.label("6_5_channels_page_view_channel_as_admin_channel_invite_getChannelCode_text", { "channel name": ps.channelName })
        wrapMode: Text.WordWrap
        color: root.subtleColor
        font.pixelSize: 15
    }
    BusyIndicator {
        objectName: "codeLoading"
        visible: ps.loading
        running: visible
        anchors.horizontalCenter: parent.horizontalCenter
    }
    Column {
        visible: ps.hasCode
        width: parent.width
        spacing: 16
        TextEdit {
            objectName: "code"
            width: parent.width
            readOnly: true
            selectByMouse: true
            horizontalAlignment: TextEdit.AlignHCenter
            wrapMode: TextEdit.Wrap
            text: ps.code
            color: root.textColor
            font.pixelSize: Math.min(48, Math.max(20, parent.width / Math.max(1, ps.code.length) * 1.4))
            font.weight: Font.Medium
        }
        Text {
            objectName: "expiry"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: ps.expiryText
            wrapMode: Text.WordWrap
            color: root.subtleColor
            font.pixelSize: 14
        }
        Button {
            focusPolicy: Qt.NoFocus
            objectName: "copyButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "\u2398  " + ps.label("6_5_channels_page_view_channel_as_admin_channel_invite_copyCode")
            onClicked: ps.copyCode()
        }
        Button {
            focusPolicy: Qt.NoFocus
            objectName: "generateButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "\u21BB  " + ps.label("6_5_channels_page_view_channel_as_admin_channel_invite_generateNewCode")
            onClicked: ps.generateNewCode()
        }
    }
}
