import QtQuick
import QtQuick.Controls
import Quorvel

// How to invite a person, and the button that shows a new invitation as a QR
// code.
ChannelAdminFrame {
    id: root

    property string routeName
    property var scope: typeof shellScope !== "undefined" ? shellScope : null
    pageState: InviteDiscipleMakerState { id: ps; page: root }
    objectName: "page:InviteDiscipleMakerRoute"
    // Escape closes the QR sheet first.
    backKeysEnabled: !(root.scope && root.scope.sheets && root.scope.sheets.sheets.length > 0)

    Connections {
        target: ps
        function onInvitationReady(text) {
            if (root.scope && root.scope.sheets)
                root.scope.sheets.openTransparentBottomSheet(qrSheet, { text: text, windowHeight: root.height })
        }
    }
    Component {
        id: qrSheet
        InvitationQrSheet {
            theme: root.theme
            finishedLabel: ps.label("4_1_common_labels_and_buttons_common_finished_buttonText")
        }
    }

    Text {
        width: parent.width
        wrapMode: Text.WordWrap
        text: ps.label("11_1_invite_others_invite_inviteDiscipleMaker_buttonText")
        color: root.textColor
        font.pixelSize: 24
        font.weight: Font.Medium
    }
    Text {
        width: parent.width
        wrapMode: Text.WordWrap
        text: ps.label("11_3_invite_new_user_invite_inviteDiscipleMaker_helpText")
        color: root.subtleColor
        font.pixelSize: 15
    }
    Repeater {
        model: [ { icon: "\uD83E\uDD1D", key: "11_3_invite_new_user_invite_establishTrust_helpText" },
                 { icon: "\uD83D\uDCF1", key: "11_3_invite_new_user_invite_installApp_helpText" },
                 { icon: "\uD83D\uDC64", key: "11_3_invite_new_user_invite_createAccount_helpText" } ]
        delegate: Row {
            required property var modelData
            width: parent.width
            spacing: 16
            Text {
                id: stepIcon
                text: modelData.icon
                font.pixelSize: 24
                color: root.primaryColor
            }
            Text {
                width: parent.width - stepIcon.width - 16
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.WordWrap
                text: ps.label(modelData.key)
                color: root.textColor
                font.pixelSize: 15
            }
        }
    }
    Item {
        width: parent.width
        height: 56
        Button {
            objectName: "showQrCodeButton"
            anchors.centerIn: parent
            focusPolicy: Qt.NoFocus
            enabled: !ps.busy
            text: ps.label("11_3_invite_new_user_invite_showQRCode_buttonText")
            onClicked: ps.showQrCode()
        }
        BusyIndicator {
            objectName: "showQrCodeBusy"
            anchors { verticalCenter: parent.verticalCenter; right: parent.right }
            visible: ps.busy
            running: visible
            width: 32
            height: 32
        }
    }
}
