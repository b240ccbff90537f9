import QtQuick
import QtQuick.Controls
import Quorvel

// Sign-up's SMS-code page.
AccountPageFrame {
    id: root

    property string routeName
    pageState: Register3CodeState { id: state; page: root }

    objectName: "page:Register3CodeRoute"

    Column {
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 16 }
        anchors.leftMargin: state.narrow ? 16 : Math.max(16, (parent.width - 764) / 2)
        anchors.rightMargin: anchors.leftMargin
        spacing: 32

        Text {
            width: parent.width
            horizontalAlignment: state.narrow ? Text.AlignLeft : Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: state.texts["2_1_authentication_authentication_EnterVerificationCode_title"] || ""
            font.pixelSize: 24
            color: root.theme ? root.theme.onSurface : "black"
        }
        CodeField {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(260, parent.width)
            placeholderText: state.texts["2_1_authentication_authentication_verificationCode_label"] || ""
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
            text: state.texts["11_7_enter_verification_code_invite_verificationCode_helpText"] || ""
            color: root.theme ? root.theme.onSurface : "black"
        }
        PrimaryButton {
            objectName: "nextButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 240
            theme: root.theme
            enabled: state.canSubmit
            text: state.busy ? "\u231B  " + (state.texts["4_1_common_labels_and_buttons_common_loading_label"] || "")
                             : (state.texts["4_1_common_labels_and_buttons_common_next_buttonText"] || "")
            trailing: state.busy ? "" : "\u203A"
            onClicked: state.submit()
        }
    }
}
