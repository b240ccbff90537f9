import QtQuick
import QtQuick.Controls
import Quorvel

// A channel's admins and members with a search by name; who may edit the
// channel changes roles and removes people from each row's menu.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ChannelMembersState {
        id: ps
        page: root
        onChangeDone: menu.close()
    }
    objectName: "page:ChannelMembersRoute"
    title: ps.label("6_4_search_channel_members_channel_listChannelMembers_pageTitle")

    property var menuPerson: ({})
    property bool menuForAdmin: false
    property int menuIndex: -1

    function openMenu(person, index, admin) {
        root.menuPerson = person
        root.menuIndex = index
        root.menuForAdmin = admin
        const entries = ps.canViewUserInfo
            ? [{ icon: "\uD83D\uDCC7", label: ps.label("8_0_view_profile_profile_userInfo_label"),
                 action: () => { menu.close(); ps.openUserInfo(index, admin) } }]
            : []
        if (admin && person.canRemove)
            entries.push({ icon: "\u2212", label: ps.label("6_5_channel_admin_channel_removeAdmin_menuItem"),
                           action: () => { menu.close(); ps.removeAdmin(index) } })
        if (!admin)
            entries.push({ icon: "+", label: ps.label("6_5_channel_admin_channel_makeAdmin_menuItem"),
                           action: () => ps.makeAdmin(index) })
        if (person.canRemove)
            entries.push({ icon: "\u21E5", label: ps.label("6_5_channel_admin_channel_removeMember_menuItem"),
                           action: () => { menu.close(); ps.removeMember(index, admin) } })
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
        placeholderText: ps.label("4_1_common_labels_and_buttons_common_searchPersonHint_label")
        text: ps.searchText
        onTextEdited: ps.searchText = text
        Text { anchors.left: parent.left; anchors.leftMargin: 10; anchors.verticalCenter: parent.verticalCenter; text: "\u2315"; font.pixelSize: 16; color: root.subtleColor }
    }
    Text {
        visible: ps.admins.length > 0 || ps.adminsLoading
        text: ps.label("6_4_search_channel_members_channel_adminChannelMembers_label")
        color: root.textColor
        font.pixelSize: 16
        font.weight: Font.Medium
    }
    Column {
        width: parent.width
        spacing: 18
        Repeater {
            model: ps.admins
            PersonRow {
                required property var modelData
                required property int index
                objectName: "admin:" + modelData.fullName
                theme: root.theme
                person: modelData
                onTapped: ps.openPerson(index, true)
                trailing: ToolButton {
                    focusPolicy: Qt.NoFocus
                    objectName: "menuButton"
                    visible: ps.adminMenus
                    text: "\u22EE"
                    font.pixelSize: 20
                    onClicked: root.openMenu(modelData, index, true)
                }
            }
        }
    }
    BusyIndicator { visible: ps.adminsLoading; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
    Text {
        visible: ps.members.length > 0 || ps.membersLoading
        text: ps.label("6_4_search_channel_members_channel_membersChannelMembers_label")
        color: root.textColor
        font.pixelSize: 16
        font.weight: Font.Medium
    }
    Column {
        width: parent.width
        spacing: 18
        Repeater {
            model: ps.members
            PersonRow {
                required property var modelData
                required property int index
                objectName: "member:" + modelData.fullName
                theme: root.theme
                person: modelData
                onTapped: ps.openPerson(index, false)
                trailing: ToolButton {
                    focusPolicy: Qt.NoFocus
                    objectName: "menuButton"
                    visible: ps.memberMenus
                    text: "\u22EE"
                    font.pixelSize: 20
                    onClicked: root.openMenu(modelData, index, false)
                }
            }
        }
    }
    BusyIndicator { visible: ps.membersLoading; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
    Text {
        objectName: "nothingFound"
        visible: ps.nothingFound
        text: ps.label("4_1_common_labels_and_buttons_common_nothing_found_label")
        color: root.subtleColor
    }
}
