import QtQuick
import QtQuick.Controls
import Quorvel

// Sign-in, first page: the dialling code and the phone number.
AccountPageFrame {
    id: root

    property string routeName
    pageState: SignIn1PhoneState { id: state; page: root }

    objectName: "page:SignIn1PhoneRoute"

    Column {
        id: top
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 16 }
        anchors.leftMargin: state.narrow ? 16 : Math.max(16, (parent.width - 764) / 2)
        anchors.rightMargin: anchors.leftMargin
        spacing: state.narrow ? 16 : 18

        Text {
            width: parent.width
            horizontalAlignment: state.narrow ? Text.AlignLeft : Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: state.texts["2_1_authentication_authentication_returningUser_pageTitle"]
            font.pixelSize: 24
            color: root.theme ? root.theme.onSurface : "black"
        }

        PhoneEntryRow {
            anchors.horizontalCenter: state.narrow ? undefined : parent.horizontalCenter
            width: state.narrow ? parent.width : implicitWidth
            theme: root.theme
            texts: state.texts
            dialCode: state.dialCode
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
            width: Math.min(255, parent.width - (state.narrow ? 172 : 48))
            theme: root.theme
            source: state.texts["2_1_authentication_authentication_termsMarkdown_helpText"]
            onLinkTapped: (target) => state.openLegal(target)
        }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 200
            height: 48
            BusyIndicator {
                objectName: "progress"
                anchors.centerIn: parent
                running: state.loading
                visible: state.loading
            }
            PrimaryButton {
                objectName: "nextButton"
                anchors.fill: parent
                visible: !state.loading
                theme: root.theme
                enabled: state.entryComplete
                text: state.texts["4_1_common_labels_and_buttons_common_next_buttonText"]
                trailing: "\u203A"
                onClicked: state.submit()
            }
        }
    }
}
