import QtQuick
import QtQuick.Controls
import Quorvel

// A moderator's view of a member: the header, the account's dates, inviter
// and block state, the post counts, the channels and the people invited,
// and a menu of the moderator's actions.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: UserInfoState { id: ps; page: root }
    objectName: "page:UserInfoRoute"
    title: ps.label("8_0_view_profile_profile_userInfo_label")
    trailing: ToolButton {
        focusPolicy: Qt.NoFocus
        objectName: "userInfoMenuButton"
        visible: ps.menuItems.length > 0
        text: "\u22EE"
        font.pixelSize: 20
        onClicked: {
            menu.entries = ps.menuItems.map(item => ({ label: item.label, icon: "",
                                                        action: () => { menu.close(); ps.act(item.action) } }))
            menu.open()
        }
    }

    SheetMenu {
        id: menu
        objectName: "userInfoMenu"
        theme: root.theme
        heading: ps.header.name ?? ""
    }

    UserInfoHeader {
        theme: root.theme
        header: ps.header
        loading: ps.profileLoading
    }
    SectionCard {
        objectName: "infoCard"
        visible: !ps.profileLoading
        theme: root.theme
        title: ps.label("8_0_view_profile_profile_userInfo_label")
        Repeater {
            model: ps.infoRows
            Column {
                required property var modelData
                objectName: "info:" + modelData.title
                width: parent ? parent.width : 300
                Text {
                    text: modelData.title
                    font.pixelSize: 13
                    color: modelData.error ? root.errorColor : root.subtleColor
                }
                Text {
                    objectName: "infoValue"
                    width: parent.width
                    text: modelData.value
                    wrapMode: Text.WordWrap
                    font.pixelSize: 15
                    color: (modelData.profileId ?? "") !== "" ? root.primaryColor : root.textColor
                    MouseArea {
                        anchors.fill: parent
                        enabled: (parent.parent.modelData.profileId ?? "") !== ""
                        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: ps.openProfile(parent.parent.modelData.profileId)
                    }
                }
            }
        }
    }
    BusyIndicator { visible: ps.statsState === "loading"; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
    SectionCard {
        objectName: "statsCard"
        visible: ps.statsState === "loaded"
        theme: root.theme
        title: ps.label("4_1_common_labels_and_buttons_common_posts_label")
        Grid {
            width: parent.width
            columns: 3
            rowSpacing: 12
            Repeater {
                model: [["prayer", "\uD83D\uDE4F"], ["praise", "\uD83D\uDE4C"], ["obedience", "\uD83D\uDC63"],
                        ["salvation", "\u271D"], ["baptism", "\uD83D\uDCA7"], ["post", "\uD83D\uDCDD"]]
                Column {
                    required property var modelData
                    width: parent.width / 3
                    Text { color: palette.windowText; anchors.horizontalCenter: parent.horizontalCenter; text: parent.modelData[1]; font.pixelSize: 24 }
                    Text {
                        objectName: "stat:" + parent.modelData[0]
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: ps.stats[parent.modelData[0]] ?? "0"
                        font.weight: Font.Bold
                        font.pixelSize: 16
                        color: root.textColor
                    }
                }
            }
        }
    }
    UserInfoListCard {
        objectName: "adminChannels"
        theme: root.theme
        title: ps.label("8_0_view_profile_profile_userInfo_channelsManaged")
        emptyText: ps.label("4_1_common_labels_and_buttons_common_nothing_found_label")
        list: ps.adminChannels
        onRowTapped: (id) => ps.openChannel(id)
    }
    UserInfoListCard {
        objectName: "memberChannels"
        theme: root.theme
        title: ps.label("7_1_channels_page_search_channel_joinedChannels_label")
        emptyText: ps.label("4_1_common_labels_and_buttons_common_nothing_found_label")
        list: ps.memberChannels
        onRowTapped: (id) => ps.openChannel(id)
    }
    UserInfoListCard {
        objectName: "waitingChannels"
        theme: root.theme
        title: ps.label("8_0_view_profile_profile_userInfo_channelsWaiting")
        emptyText: ps.label("4_1_common_labels_and_buttons_common_nothing_found_label")
        list: ps.waitingChannels
        onRowTapped: (id) => ps.openChannel(id)
    }
    UserInfoListCard {
        objectName: "invitees"
        theme: root.theme
        title: ps.label("8_0_view_profile_profile_userInfo_peopleInvited")
        emptyText: ps.label("4_1_common_labels_and_buttons_common_nothing_found_label")
        list: ps.invitees
        onRowTapped: (id) => ps.openProfile(id)
    }
}
