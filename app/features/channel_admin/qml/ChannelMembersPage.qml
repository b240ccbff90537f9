import QtQuick
import QtQuick.Controls
import Quorvel

// A channel's admins and members with a search by name; who may edit the
// channel changes roles and removes people from each row's menu.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ChannelMembersState {
        id: state
        page: root
        onChangeDone: menu.close()
    }
    objectName: "page:ChannelMembersRoute"
    title: state.label("6_4_search_channel_members_channel_listChannelMembers_pageTitle")

    property var menuPerson: ({})
    property bool menuForAdmin: false
    property int menuIndex: -1

    function openMenu(person, index, admin) {
        root.menuPerson = person
        root.menuIndex = index
        root.menuForAdmin = admin
        const entries = [{ icon: "\uD83D\uDCC7", label: state.label("8_0_view_profile_profile_userInfo_label"),
                           action: () => { menu.close(); state.openUserInfo(index, admin) } }]
        if (admin && person.canRemove)
            entries.push({ icon: "\u2212", label: state.label("6_5_channel_admin_channel_removeAdmin_menuItem"),
                           action: () => state.removeAdmin(index) })
        if (!admin)
            entries.push({ icon: "+", label: state.label("6_5_channel_admin_channel_makeAdmin_menuItem"),
                           action: () => state.makeAdmin(index) })
        if (person.canRemove)
            entries.push({ icon: "\u21E5", label: state.label("6_5_channel_admin_channel_removeMember_menuItem"),
                           action: () => state.removeMember(index, admin) })
        menu.entries = entries
        menu.open()
    }

    SheetMenu {
        id: menu
        objectName: "memberMenu"
        theme: root.theme
        heading: root.menuPerson.fullName ?? ""
    }

    TextField {
        objectName: "searchField"
        width: parent.width
        leftPadding: 32
        placeholderText: state.label("4_1_common_labels_and_buttons_common_searchPersonHint_label")
        text: state.searchText
        onTextEdited: state.searchText = text
        Text { anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }; text: "\u2315"; font.pixelSize: 16; color: root.subtleColor }
    }
    Text {
        visible: state.admins.length > 0 || state.adminsLoading
        text: state.label("6_4_search_channel_members_channel_adminChannelMembers_label")
        color: root.textColor
        font.pixelSize: 16
        font.weight: Font.Medium
    }
    Column {
        width: parent.width
        spacing: 18
        Repeater {
            model: state.admins
            PersonRow {
                required property var modelData
                required property int index
                objectName: "admin:" + modelData.fullName
                theme: root.theme
                person: modelData
                onTapped: state.openPerson(index, true)
                trailing: ToolButton {
                    objectName: "menuButton"
                    visible: state.adminMenus
                    text: "\u22EE"
                    font.pixelSize: 20
                    onClicked: root.openMenu(modelData, index, true)
                }
            }
        }
    }
    BusyIndicator { visible: state.adminsLoading; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
    Text {
        visible: state.members.length > 0 || state.membersLoading
        text: state.label("6_4_search_channel_members_channel_membersChannelMembers_label")
        color: root.textColor
        font.pixelSize: 16
        font.weight: Font.Medium
    }
    Column {
        width: parent.width
        spacing: 18
        Repeater {
            model: state.members
            PersonRow {
                required property var modelData
                required property int index
                objectName: "member:" + modelData.fullName
                theme: root.theme
                person: modelData
                onTapped: state.openPerson(index, false)
                trailing: ToolButton {
                    objectName: "menuButton"
                    visible: state.memberMenus
                    text: "\u22EE"
                    font.pixelSize: 20
                    onClicked: root.openMenu(modelData, index, false)
                }
            }
        }
    }
    BusyIndicator { visible: state.membersLoading; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
    Text {
        objectName: "nothingFound"
        visible: state.nothingFound
        text: state.label("4_1_common_labels_and_buttons_common_nothing_found_label")
        color: root.subtleColor
    }
}
