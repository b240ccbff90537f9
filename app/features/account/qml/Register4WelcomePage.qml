import QtQuick
import QtQuick.Controls
import Quorvel

// The welcome page after sign-up, before the registration steps.
AccountPageFrame {
    id: root

    property string routeName
    showAppBar: false
    pageState: Register4WelcomeState { id: state; page: root }

    objectName: "page:Register4WelcomeRoute"

    Column {
        anchors.centerIn: parent
        spacing: 24
        AppLogo {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 175
            height: 60
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: state.texts["12_registration_welcome_register_welcome_pageTitle"] || ""
            font.pixelSize: 28
            color: root.theme ? root.theme.onSurface : "black"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 300
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: 16
            text: state.texts["12_registration_welcome_register_welcome_helpText"] || ""
            color: root.theme ? root.theme.onSurfaceVariant : "#45464f"
        }
    }

    bottomBar: Item {
        width: root.width
        height: 80
        PrimaryButton {
            objectName: "startButton"
            anchors.centerIn: parent
            width: Math.min(320, root.width - 32)
            theme: root.theme
            text: state.texts["4_1_common_labels_and_buttons_common_start_buttonText"] || ""
            trailing: "\u2192"
            onClicked: state.start()
        }
    }
}
