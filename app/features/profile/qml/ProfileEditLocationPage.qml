import QtQuick
import Quorvel

// The location tab: the cached profile's place and its editor.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ProfileLocationState { id: ps; page: root }
    objectName: "page:ProfileEditLocationRoute"
    showAppBar: false

    SectionCard {
        objectName: "profile_edit_location_page"
        theme: root.theme
        title: ps.label("8_5_edit_location_profile_location_title")
        text: ps.label("8_5_edit_location_profile_location_helpText")

        EditValueRow {
            objectName: "locationRow"
            theme: root.theme
            label: ps.label("8_5_edit_location_profile_personalLocation_fieldTitle")
            value: (ps.profile.address ?? "") !== "" ? ps.profile.address : ps.label("4_1_common_labels_and_buttons_common_none_label")
            onEditClicked: ps.edit()
        }
    }
}
