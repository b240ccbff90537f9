import QtQuick
import Quorvel

// The Info tab: the channel's name and description, each with its editor.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ChannelEditInfoState { id: ps; page: root }
    objectName: "page:ChannelEditInfoRoute"
    showAppBar: false

    SectionCard {
        theme: root.theme
        title: "Channel info on Quorvel"
        text: "Here, you control how the channel appears to others."

        EditValueRow {
            objectName: "nameRow"
            theme: root.theme
            label: "Channel name"
            value: ps.channel.name ?? ""
            onEditClicked: ps.editName()
        }
        EditValueRow {
            objectName: "aboutRow"
            theme: root.theme
            label: "About the channel"
            value: ps.channel.description ?? ""
            onEditClicked: ps.editAbout()
        }
    }
}
