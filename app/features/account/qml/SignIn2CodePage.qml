import QtQuick
import QtQuick.Controls
import Quorvel

// Sign-in, second page: the six-character SMS code.
AccountPageFrame {
    id: root

    property string routeName
    pageState: SignIn2CodeState { id: state; page: root }

    objectName: "page:SignIn2CodeRoute"

    Column {
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 16 }
        anchors.leftMargin: state.narrow ? 16 : Math.max(16, (parent.width - 764) / 2)
        anchors.rightMargin: anchors.leftMargin
        spacing: state.narrow ? 16 : 32

        Text {
            width: parent.width
            horizontalAlignment: state.narrow ? Text.AlignLeft : Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: state.texts["2_1_authentication_authentication_EnterVerificationCode_title"]
            font.pixelSize: 24
            color: root.theme ? root.theme.onSurface : "black"
        }
        CodeField {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(260, parent.width)
            placeholderText: state.texts["2_1_authentication_authentication_verificationCode_label"]
            code: state.code
            onCodeEdited: (text) => state.code = text
        }
    }

    bottomBar: Column {
        width: root.width
        spacing: 46
        bottomPadding: 32
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(255, parent.width - 32)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: 16
            lineHeight: 1.5
            text: state.texts["2_1_authentication_authentication_verificationCode_helpText"]
            color: root.theme ? root.theme.onSurface : "black"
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
                enabled: state.codeComplete
                text: state.texts["4_1_common_labels_and_buttons_common_next_buttonText"]
                trailing: "\u203A"
                onClicked: state.submit()
            }
        }
    }
}
