import QtQuick
import QtQuick.Controls
import Quorvel

// Inviting people to a channel: the suggested people, or a search by name.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ChannelInviteState { id: ps; page: root }
    objectName: "page:ChannelInviteRoute"
    title: ps.label("6_5_channels_page_view_channel_as_admin_channel_invite_buttonText")

    readonly property var rowLabels: ({
        invite: ps.label("6_5_channels_page_view_channel_as_admin_channel_invite_buttonText"),
        member: ps.label("6_5_channels_page_view_channel_as_admin_channel_alreadyMember_label"),
        sent: ps.label("6_5_channels_page_view_channel_as_admin_channel_inviteSent_label")
    })

    trailing: ToolButton {
        focusPolicy: Qt.NoFocus
        objectName: "codeMenuButton"
        visible: ps.channel.canEdit === true
        text: "\u22EE"
        font.pixelSize: 20
        onClicked: codeSheet.open()
    }

    SheetMenu {
        id: codeSheet
        theme: root.theme
        entries: [{ icon: "#", label: ps.label("6_5_channels_page_view_channel_as_admin_channel_invite_getChannelCode_label"),
                    action: () => { codeSheet.close(); ps.openChannelCode() } }]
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
        visible: !ps.searching
        text: ps.label("6_5_channels_page_view_channel_as_admin_channel_invite_suggested_label")
        color: root.textColor
        font.pixelSize: 16
        font.weight: Font.Medium
    }
    Text {
        objectName: "suggestionsError"
        visible: ps.suggestionsError !== "" && !ps.searching
        width: parent.width
        wrapMode: Text.WordWrap
        text: "Error: " + ps.suggestionsError
        color: root.errorColor
    }
    Column {
        objectName: "suggestionRows"
        visible: ps.suggestionsLoaded && !ps.searching
        width: parent.width
        spacing: 18
        Repeater {
            model: ps.suggestions
            InviteRow {
                required property var modelData
                required property int index
                theme: root.theme
                person: modelData
                labels: root.rowLabels
                onInvite: ps.invite(index, false)
            }
        }
    }
    Text {
        visible: ps.suggestionsLoaded && ps.suggestions.length === 0 && !ps.searching
        text: ps.label("4_1_common_labels_and_buttons_common_nothing_found_label")
        color: root.subtleColor
    }
    BusyIndicator { visible: ps.suggestionsLoading && !ps.searching; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
    Column {
        objectName: "searchRows"
        visible: ps.searchLoaded && ps.searching
        width: parent.width
        spacing: 18
        Repeater {
            model: ps.results
            InviteRow {
                required property var modelData
                required property int index
                theme: root.theme
                person: modelData
                labels: root.rowLabels
                onInvite: ps.invite(index, true)
            }
        }
    }
    Text {
        visible: ps.searchLoaded && ps.results.length === 0 && ps.searching
        text: ps.label("4_1_common_labels_and_buttons_common_nothing_found_label")
        color: root.subtleColor
    }
    BusyIndicator { visible: ps.searchLoading && ps.searching; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
}
