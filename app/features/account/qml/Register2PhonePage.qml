import QtQuick
import QtQuick.Controls
import Quorvel

// Sign-up's phone page.
AccountPageFrame {
    id: root

    property string routeName
    pageState: Register2PhoneState { id: state; page: root }

    objectName: "page:Register2PhoneRoute"

    Column {
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 16 }
        anchors.leftMargin: state.narrow ? 16 : Math.max(16, (parent.width - 764) / 2)
        anchors.rightMargin: anchors.leftMargin
        spacing: 18

        Text {
            width: parent.width
            horizontalAlignment: state.narrow ? Text.AlignLeft : Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: state.texts["11_6_enter_phone_number_invite_enterPhoneNumber_pageTitle"] || ""
            font.pixelSize: 24
            color: root.theme ? root.theme.onSurface : "black"
        }
        PhoneEntryRow {
            anchors.horizontalCenter: state.narrow ? undefined : parent.horizontalCenter
            width: state.narrow ? parent.width : implicitWidth
            theme: root.theme
            texts: state.texts
            dialCode: state.dialCode
            flag: state.flag
            showFlag: true
            phone: state.phone
            narrow: state.narrow
            onCountryChosen: (dialCode, flag) => state.chooseCountry(dialCode, flag)
            onPhoneEdited: (text) => state.phone = text
            onSubmitted: state.submit()
        }
    }

    bottomBar: Column {
        width: root.width
        spacing: 48
        bottomPadding: 32
        TermsText {
            objectName: "termsText"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(255, parent.width - 32)
            theme: root.theme
            source: state.texts["2_1_authentication_authentication_termsMarkdown_helpText"] || ""
            onLinkTapped: (target) => state.openLegal(target)
        }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 200
            height: 48
            BusyIndicator {
                anchors.centerIn: parent
                running: state.busy
                visible: state.busy
            }
            PrimaryButton {
                objectName: "nextButton"
                anchors.fill: parent
                visible: !state.busy
                theme: root.theme
                enabled: state.canSubmit
                text: state.texts["4_1_common_labels_and_buttons_common_next_buttonText"] || ""
                trailing: "\u203A"
                onClicked: state.submit()
            }
        }
    }
}
