import QtQuick
import QtQuick.Controls
import Quorvel

// The join requests of the channels the member runs, by channel, with a
// search by person; each approved or declined from its menu.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ChannelJoinRequestState {
        id: ps
        page: root
        onClearSearchField: searchField.text = ""
    }
    objectName: "page:ChannelJoinRequestRoute"
    title: ps.label("7_2_channel_admin_joinRequests_title")

    property var menuRequest: ({})

    SheetMenu {
        id: menu
        objectName: "joinRequestMenu"
        theme: root.theme
        heading: root.menuRequest.fullName ?? ""
        entries: (ps.canViewUserInfo
            ? [{ icon: "\uD83D\uDCC7", label: ps.label("8_0_view_profile_profile_userInfo_label"),
                 action: () => { menu.close(); ps.openUserInfo(root.menuRequest.group, root.menuRequest.index) } }]
            : []).concat([
            { icon: "\u2713", label: ps.label("7_2_channel_admin_channel_approve_menuItem"),
              action: () => { menu.close(); ps.approve(root.menuRequest.group, root.menuRequest.index) } },
            { icon: "\u2715", label: ps.label("7_2_channel_admin_channel_decline_menuItem"),
              action: () => { menu.close(); ps.decline(root.menuRequest.group, root.menuRequest.index) } }
        ])
    }
    Connections {
        target: ps
        // An answered request: the menu closes with the dialog.
        function onClearSearchField() { menu.close() }
    }

    flickable.onDragEnded: if (flickable.contentY < -64) ps.pullRefresh()
    flickable.boundsBehavior: Flickable.DragOverBounds

    TextField {
        id: searchField
        objectName: "searchField"
        width: parent.width
        leftPadding: 32
        placeholderText: ps.label("4_1_common_labels_and_buttons_common_searchPersonHint_label")
        onTextEdited: ps.searchText = text
        Text { anchors.left: parent.left; anchors.leftMargin: 10; anchors.verticalCenter: parent.verticalCenter; text: "\u2315"; font.pixelSize: 16; color: root.subtleColor }
    }
    BusyIndicator { objectName: "loading"; visible: ps.loading; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
    Repeater {
        model: ps.groups
        SectionCard {
            id: card
            required property var modelData
            objectName: "requestGroup:" + modelData.name
            theme: root.theme
            title: modelData.name
            Repeater {
                model: card.modelData.requests
                PersonRow {
                    required property var modelData
                    objectName: "joinRequest:" + modelData.fullName
                    theme: root.theme
                    person: ({ fullName: modelData.requested, initials: modelData.initial })
                    overline: { Kit.texts; return Kit.relativeTimeLabel(modelData.createdAt) }
                    subtitle: modelData.invitedBy
                    onTapped: ps.openProfile(modelData.group, modelData.index)
                    trailing: ToolButton {
                        focusPolicy: Qt.NoFocus
                        objectName: "requestMenuButton"
                        text: "\u22EE"
                        font.pixelSize: 20
                        onClicked: { root.menuRequest = modelData; menu.open() }
                    }
                }
            }
        }
    }
    Text {
        objectName: "nothingFound"
        visible: ps.loaded && !ps.loading && ps.groups.length === 0
        text: ps.label("4_1_common_labels_and_buttons_common_nothing_found_label")
        color: root.subtleColor
    }
}
