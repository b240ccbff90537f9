import QtQuick
import QtQuick.Controls
import Quorvel

// Registration step 2: first and last name.
RegisterStepFrame {
    id: root

    property string routeName
    pageState: RegisterStep2State { id: state; page: root }
    stepKey: "4_1_common_labels_and_buttons_common_step2_4"
    forwardText: state.texts["4_1_common_labels_and_buttons_common_next_buttonText"] || ""
    forwardEnabled: state.canContinue
    onForward: state.next()

    objectName: "page:RegisterStep2Route"

    Image {
        objectName: "userPicture"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 100; height: 100
        source: "file:" + Kit.assetsPath + "/images/registerStep/user.svg"
        sourceSize: Qt.size(100, 100)
    }
    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.pixelSize: 24
        text: state.texts["12_3_create_profile_register_profile_pageTitle"] || ""
        color: root.theme ? root.theme.onSurface : "black"
    }
    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.pixelSize: 16
        text: state.texts["12_3_create_profile_register_profile_helpText"] || ""
        color: root.theme ? root.theme.onSurfaceVariant : "#45464f"
    }
    TextField {
        objectName: "firstNameField"
        width: parent.width
        placeholderText: state.texts["8_0_view_profile_profile_firstName_label"] || ""
        inputMethodHints: Qt.ImhNoPredictiveText
        text: state.firstName
        onTextEdited: state.firstName = text
        Component.onCompleted: forceActiveFocus()
    }
    TextField {
        objectName: "lastNameField"
        width: parent.width
        placeholderText: state.texts["12_3_create_profile_register_lastName_label"] || ""
        text: state.lastName
        onTextEdited: state.lastName = text
    }
    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.pixelSize: 14
        text: state.texts["12_3_create_profile_register_whoCanSee_helpText"] || ""
        color: root.theme ? root.theme.onSurfaceVariant : "#45464f"
    }
}
