import QtQuick
import QtQuick.Controls
import Quorvel

// The first page of a person who is not signed in.
AccountPageFrame {
    id: root

    property string routeName
    showAppBar: false
    pageState: LandingState { id: state; page: root; onCloseMenu: menu.close() }

    objectName: "page:LandingRoute"

    Column {
        anchors.fill: parent
        Item { width: 1; height: root.contentHeight * 0.2 }
        AppLogo {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 175
            height: 60
        }
        Item { width: 1; height: root.contentHeight * 0.5 - 140 }
        PrimaryButton {
            objectName: "newAccountButton"
            x: 16
            width: parent.width - 32
            theme: root.theme
            leading: "+"
            text: state.texts["2_0_sign_in_landing_page_landing_newAccount_button"]
            onClicked: menu.open()
        }
        Item { width: 1; height: 16 }
        Button {
            objectName: "returningUserButton"
            x: 16
            width: parent.width - 32
            height: 48
            flat: true
            text: state.texts["2_0_sign_in_landing_page_landing_returningUser_button"]
            onClicked: state.openSignIn()
        }
    }

    Popup {
        id: menu
        objectName: "newAccountMenu"
        parent: Overlay.overlay
        modal: true
        width: parent ? parent.width : 0
        y: parent ? parent.height - height : 0
        padding: 0
        topPadding: 16
        bottomPadding: 16
        background: Rectangle {
            color: root.theme ? root.theme.surface : "white"
            radius: 12
        }
        contentItem: SheetFrame {
            implicitHeight: entries.implicitHeight
            onCloseRequested: menu.close()
            Column {
                id: entries
                width: parent.width
                ItemDelegate {
                    objectName: "qrMenuItem"
                    width: parent.width
                    leftPadding: 32; rightPadding: 32; topPadding: 8; bottomPadding: 8
                    text: "\uD83D\uDCF7  " + state.texts["2_0_sign_in_landing_page_landing_newAccount_QRmenuItem"]
                    onClicked: state.chooseQrCode()
                }
                ItemDelegate {
                    objectName: "channelCodeMenuItem"
                    width: parent.width
                    leftPadding: 32; rightPadding: 32; topPadding: 8; bottomPadding: 8
                    text: "#  " + state.texts["2_0_sign_in_landing_page_landing_newAccount_ChannelCodemenuItem"]
                    onClicked: state.chooseChannelCode()
                }
            }
        }
    }
}
