import QtQuick
import QtQuick.Controls
import Quorvel

// Choosing the member's place: search the server's places, pick one or
// remove the current one, and save.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ProfileLocationSelectState { id: ps; page: root }
    objectName: "page:ProfileEditLocationSelectRoute"
    title: ps.label("4_1_common_labels_and_buttons_common_location_label")

    Text {
        width: parent.width
        text: ps.label("8_6_change_location_profile_personalLocation_helpText")
        wrapMode: Text.WordWrap
        color: root.textColor
        font.pixelSize: 15
    }
    LocationSearchField {
        width: parent.width
        chooser: ps
        textColor: root.textColor
        subtleColor: root.subtleColor
        surfaceColor: root.surfaceColor
        outlineColor: root.outlineColor
    }
    Text {
        text: ps.label("8_6_change_location_profile_locationVisibility_title")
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
            text: ps.label("8_6_change_location_profile_locationVisibility_helpText")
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
            text: ps.label("4_1_common_labels_and_buttons_common_save_buttonText")
            onClicked: ps.save()
        }
    }
}
