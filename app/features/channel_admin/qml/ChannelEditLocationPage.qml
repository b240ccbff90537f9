import QtQuick
import Quorvel

// The Location tab: the channel's address and the way to change it.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ChannelLocationState { id: ps; page: root }
    objectName: "page:ChannelEditLocationRoute"
    showAppBar: false

    SectionCard {
        theme: root.theme
        title: "Channel location on Quorvel"
        text: "Here, you control what you tell us about the location of the channel. We use this information to recommend content that is relevant to others using Quorvel. "

        EditValueRow {
            objectName: "locationRow"
            theme: root.theme
            label: "Location"
            value: ps.address !== "" ? ps.address : ps.label("4_1_common_labels_and_buttons_common_none_label")
            onEditClicked: ps.edit()
        }
    }
}
