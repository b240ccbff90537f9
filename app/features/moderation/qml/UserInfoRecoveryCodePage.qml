import QtQuick
import QtQuick.Controls
import Quorvel

// A member's recovery code: the code, when it expires, copying it and
// making a new one.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: UserInfoRecoveryCodeState { id: ps; page: root }
    objectName: "page:UserInfoRecoveryCodeRoute"
    title: ""

    Text {
        text: "Get recovery code"
        font.pixelSize: 22
        font.weight: Font.Medium
        color: root.textColor
    }
    Text {
        width: parent.width
        text: ps.intro
        wrapMode: Text.WordWrap
        font.pixelSize: 15
        color: root.subtleColor
    }
    BusyIndicator { objectName: "codeSpinner"; visible: ps.state === "loading"; running: visible }
    Column {
        visible: ps.state === "code"
        width: parent.width
        spacing: 12
        TextEdit {
            objectName: "recoveryCode"
            readOnly: true
            selectByMouse: true
            text: ps.code
            font.pixelSize: 34
            font.weight: Font.Medium
            font.letterSpacing: 2
            color: root.textColor
        }
        Text {
            objectName: "expiry"
            width: parent.width
            text: ps.expiry
            wrapMode: Text.WordWrap
            font.pixelSize: 14
            color: root.subtleColor
        }
        Row {
            spacing: 12
            Button {
                objectName: "copyButton"
                focusPolicy: Qt.NoFocus
                highlighted: true
                text: "\u2398  " + ps.label("6_5_channels_page_view_channel_as_admin_channel_invite_copyCode")
                onClicked: ps.copy()
            }
            Button {
                objectName: "generateButton"
                focusPolicy: Qt.NoFocus
                text: "\u21BB  " + ps.label("6_5_channels_page_view_channel_as_admin_channel_invite_generateNewCode")
                onClicked: ps.generate()
            }
        }
    }
    Column {
        objectName: "codeError"
        visible: ps.state === "error"
        width: parent.width
        spacing: 8
        Text {
            width: parent.width
            text: "The recovery code could not be loaded. " + ps.errorText
            wrapMode: Text.WordWrap
            color: root.errorColor
            font.pixelSize: 14
        }
        Button {
            objectName: "retryButton"
            focusPolicy: Qt.NoFocus
            text: "Try again"
            onClicked: ps.retry()
        }
    }
}
