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
    backgroundSource: "file:" + Kit.assetsPath + "/images/landing.jpg"

    Column {
        anchors.fill: parent
        Item { width: 1; height: root.contentHeight * 0.2 }
        Image {
            objectName: "landingLogo"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 175
            height: 60
            source: "file:" + Kit.assetsPath + "/images/QuorvelLogo.png"
            fillMode: Image.PreserveAspectFit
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

    // The new-account menu: a sheet at the bottom over a dimmed page.
    Item {
        id: menu
        objectName: "newAccountMenu"
        anchors.fill: parent
        visible: false
        z: 10
        function open() { menu.visible = true; sheetFrame.forceActiveFocus() }
        function close() { menu.visible = false }

        Rectangle {
            anchors.fill: parent
            color: "#66000000"
            MouseArea { anchors.fill: parent; onClicked: menu.close() }
        }
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: entries.implicitHeight + 32
            radius: 12
            color: root.theme ? root.theme.surface : "white"
            MouseArea { anchors.fill: parent }
            SheetFrame {
                id: sheetFrame
                anchors.fill: parent
                anchors.topMargin: 16
                autofocus: false
                onCloseRequested: menu.close()
                Column {
                    id: entries
                    width: sheetFrame.width
                    ItemDelegate {
                        objectName: "qrMenuItem"
                        width: parent.width
                        leftPadding: 32; rightPadding: 32; topPadding: 8; bottomPadding: 8
                        text: "\uD83D\uDCF7  " + (state.texts["2_0_sign_in_landing_page_landing_newAccount_QRmenuItem"] || "")
                        onClicked: state.chooseQrCode()
                    }
                    ItemDelegate {
                        objectName: "channelCodeMenuItem"
                        width: parent.width
                        leftPadding: 32; rightPadding: 32; topPadding: 8; bottomPadding: 8
                        text: "#  " + (state.texts["2_0_sign_in_landing_page_landing_newAccount_ChannelCodemenuItem"] || "")
                        onClicked: state.chooseChannelCode()
                    }
                }
            }
        }
    }
}
