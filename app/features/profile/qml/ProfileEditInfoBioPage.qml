import QtQuick
import QtQuick.Controls
import Quorvel

// The bio editor: at most 300 characters, Save after a change; the back
// arrow asks before dropping a change, Cancel does not.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ProfileBioState { id: ps; page: root }
    objectName: "page:ProfileEditInfoBioRoute"
    title: ps.label("8_1_edit_profile_profile_bio_label")
    customBack: () => ps.back()

    Text {
        width: parent.width
        text: ps.label("8_1_edit_profile_profile_bio_helpText")
        wrapMode: Text.WordWrap
        color: root.textColor
        font.pixelSize: 15
    }
    Column {
        width: parent.width
        spacing: 4
        Text { text: ps.label("8_1_edit_profile_profile_bio_label"); color: root.subtleColor; font.pixelSize: 12 }
        ScrollView {
            width: parent.width
            height: Math.min(Math.max(bioField.implicitHeight, 56), 8 * 22 + 24)
            TextArea {
                id: bioField
                objectName: "bioField"
                wrapMode: TextEdit.Wrap
                placeholderText: ps.label("8_1_edit_profile_profile_aboutYourself_label")
                text: ps.text
                onTextChanged: {
                    if (text === ps.text)
                        return
                    const at = cursorPosition
                    ps.text = text
                    // Typing beyond the limit is refused.
                    if (text !== ps.text) {
                        text = ps.text
                        cursorPosition = Math.min(at, text.length)
                    }
                }
                background: Rectangle {
                    radius: 4
                    color: "transparent"
                    border.color: bioField.activeFocus ? root.primaryColor : root.outlineColor
                }
            }
        }
        Text {
            objectName: "bioCounter"
            anchors.right: parent.right
            text: ps.count + " / 300"
            color: root.subtleColor
            font.pixelSize: 12
        }
    }
    Text {
        text: ps.label("8_1_edit_profile_profile_seeBio_title")
        color: root.textColor
        font.pixelSize: 15
        font.weight: Font.Medium
    }
    Row {
        width: parent.width
        spacing: 8
        Text { color: palette.windowText; text: "\uD83D\uDC65"; font.pixelSize: 16 }
        Text {
            width: parent.width - 32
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
            onClicked: ps.cancel()
        }
        PrimaryButton {
            focusPolicy: Qt.NoFocus
            objectName: "saveButton"
            theme: root.theme
            leftPadding: 24
            rightPadding: 24
            enabled: ps.changed
            text: ps.label("4_1_common_labels_and_buttons_common_save_buttonText")
            onClicked: ps.save()
        }
    }
}
