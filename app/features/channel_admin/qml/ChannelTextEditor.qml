import QtQuick
import QtQuick.Controls
import Quorvel

// The name and description editors: the explanation, the field, Cancel and
// Save. The back arrow asks before dropping a change.
ChannelAdminFrame {
    id: root

    property string routeName
    property string field: "name"
    property string explanation: ""
    pageState: ChannelEditTextState { id: ps; page: root; field: root.field }
    customBack: () => ps.back()

    Text {
        width: parent.width
        text: root.explanation
        wrapMode: Text.WordWrap
        color: root.textColor
        font.pixelSize: 15
    }
    Column {
        width: parent.width
        spacing: 4
        Text { text: "Channel " + (root.field === "name" ? "name" : "description"); color: root.textColor; font.pixelSize: 14 }
        TextField {
            objectName: "nameField"
            visible: root.field === "name"
            width: parent.width
            text: ps.text
            onTextEdited: ps.text = text
            Component.onCompleted: if (root.field === "name") forceActiveFocus()
        }
        Text {
            visible: root.field === "name"
            text: "Enter a channel name"
            color: root.subtleColor
            font.pixelSize: 12
        }
        DescriptionArea {
            objectName: "descriptionField"
            Component.onCompleted: if (root.field !== "name") focusField()
            visible: root.field !== "name"
            width: parent.width
            value: ps.text
            onEdited: (text) => ps.text = text
        }
        Text {
            objectName: "descriptionCounter"
            visible: root.field !== "name"
            text: ps.count + " / 300"
            color: root.subtleColor
            font.pixelSize: 12
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 8
        Button {
            focusPolicy: Qt.NoFocus
            objectName: "cancelButton"
            flat: true
            contentItem: StyledText {
                textStyle: TypeScale.labelLarge
                text: parent ? parent.text : ""
                color: root.theme ? root.theme.primary : "#0395CC"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            text: ps.texts["4_1_common_labels_and_buttons_common_cancel_buttonText"]
            onClicked: ps.cancel()
        }
        PrimaryButton {
            focusPolicy: Qt.NoFocus
            objectName: "saveButton"
            theme: root.theme
            leftPadding: 24
            rightPadding: 24
            text: ps.texts["4_1_common_labels_and_buttons_common_save_buttonText"]
            enabled: ps.canSave
            onClicked: ps.save()
        }
    }
}
