import QtQuick
import QtQuick.Controls
import Quorvel

// The display-name editor: first and last name, both required.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ProfileDisplayNameState { id: ps; page: root }
    objectName: "page:ProfileEditInfoDisplayNameRoute"
    title: ps.label("8_2_edit_display_name_displayName_edit_pageTitle")

    Text {
        width: parent.width
        text: ps.label("8_2_edit_display_name_displayName_edit_helpText")
        wrapMode: Text.WordWrap
        color: root.textColor
        font.pixelSize: 15
    }
    Column {
        width: parent.width
        spacing: 4
        Text { text: ps.label("8_0_view_profile_profile_firstName_label"); color: root.subtleColor; font.pixelSize: 12 }
        TextField {
            objectName: "firstNameField"
            width: parent.width
            placeholderText: ps.label("8_0_view_profile_profile_firstName_label")
            text: ps.firstName
            onTextEdited: ps.firstName = text
        }
    }
    Column {
        width: parent.width
        spacing: 4
        Text { text: ps.label("8_2_edit_display_name_displayName_lastName_label"); color: root.subtleColor; font.pixelSize: 12 }
        TextField {
            objectName: "lastNameField"
            width: parent.width
            placeholderText: ps.label("8_2_edit_display_name_displayName_enterLastName_label")
            text: ps.lastName
            onTextEdited: ps.lastName = text
        }
    }
    Text {
        text: ps.label("8_2_edit_display_name_displayName_nameVisibility_fieldTitle")
        color: root.textColor
        font.pixelSize: 15
        font.weight: Font.Medium
    }
    Row {
        width: parent.width
        spacing: 8
        Text { text: "\u2139"; color: root.subtleColor; font.pixelSize: 16 }
        Text {
            width: parent.width - 24
            text: ps.label("8_2_edit_profile_default_visibility_helpText")
            wrapMode: Text.WordWrap
            color: root.subtleColor
            font.pixelSize: 14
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
            text: ps.label("4_1_common_labels_and_buttons_common_cancel_buttonText")
            onClicked: ps.goBack()
        }
        PrimaryButton {
            focusPolicy: Qt.NoFocus
            objectName: "saveButton"
            theme: root.theme
            leftPadding: 24
            rightPadding: 24
            enabled: ps.canSave
            text: ps.label("4_1_common_labels_and_buttons_common_save_buttonText")
            onClicked: ps.save()
        }
    }
}
