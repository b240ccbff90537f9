import QtQuick
import QtQuick.Controls
import Quorvel

// The info tab: the display name and the bio of the cached profile, each with
// its editor, and how the phone number is changed.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ProfileEditInfoState { id: ps; page: root }
    objectName: "page:ProfileEditInfoRoute"
    showAppBar: false

    SectionCard {
        objectName: "profile_edit_info_page"
        theme: root.theme
        title: ps.label("8_1_edit_profile_profile_nameExplanation_title")
        text: ps.label("8_1_edit_profile_profile_publicInfo_helpText")

        EditValueRow {
            objectName: "displayNameRow"
            theme: root.theme
            label: ps.label("8_1_edit_profile_profile_displayName_title")
            value: ps.profile.fullName ?? ""
            onEditClicked: ps.editDisplayName()
        }
        EditValueRow {
            objectName: "bioRow"
            theme: root.theme
            label: ps.label("8_1_edit_profile_profile_bio_label")
            value: (ps.profile.bio ?? "") !== "" ? ps.profile.bio : ps.label("8_1_edit_profile_profile_bioEmpty_helpText")
            onEditClicked: ps.editBio()
        }
        Text {
            width: parent.width
            text: ps.label("2_1_authentication_authentication_phoneNumber_label")
            color: root.textColor
            font.pixelSize: 15
            font.weight: Font.Medium
        }
        Text {
            width: parent.width
            text: ps.label("8_1_edit_profile_phone_number_Explanation")
            wrapMode: Text.WordWrap
            color: root.subtleColor
            font.pixelSize: 14
        }
        PrimaryButton {
            objectName: "chatWithSupportButton"
            focusPolicy: Qt.NoFocus
            theme: root.theme
            leftPadding: 24
            rightPadding: 24
            text: ps.label("15_1_contact_support_chatWithSupport_buttonText")
            onClicked: ps.chatWithSupport()
        }
    }
}
