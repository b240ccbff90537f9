import QtQuick
import QtQuick.Controls
import Quorvel

// Inviting people to a channel: the suggested people, or a search by name.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ChannelInviteState { id: state; page: root }
    objectName: "page:ChannelInviteRoute"
    title: state.label("6_5_channels_page_view_channel_as_admin_channel_invite_buttonText")

    readonly property var rowLabels: ({
        invite: state.label("6_5_channels_page_view_channel_as_admin_channel_invite_buttonText"),
        member: state.label("6_5_channels_page_view_channel_as_admin_channel_alreadyMember_label"),
        sent: state.label("6_5_channels_page_view_channel_as_admin_channel_inviteSent_label")
    })

    trailing: ToolButton {
        objectName: "codeMenuButton"
        visible: state.channel.canEdit === true
        text: "\u22EE"
        font.pixelSize: 20
        onClicked: codeSheet.open()
    }

    SheetMenu {
        id: codeSheet
        theme: root.theme
        entries: [{ icon: "#", label: state.label("6_5_channels_page_view_channel_as_admin_channel_invite_getChannelCode_label"),
                    action: () => { codeSheet.close(); state.openChannelCode() } }]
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
        visible: !state.searching
        text: state.label("6_5_channels_page_view_channel_as_admin_channel_invite_suggested_label")
        color: root.textColor
        font.pixelSize: 16
        font.weight: Font.Medium
    }
    Text {
        objectName: "suggestionsError"
        visible: state.suggestionsError !== "" && !state.searching
        width: parent.width
        wrapMode: Text.WordWrap
        text: "Error: " + state.suggestionsError
        color: root.errorColor
    }
    Column {
        objectName: "suggestionRows"
        visible: state.suggestionsLoaded && !state.searching
        width: parent.width
        spacing: 18
        Repeater {
            model: state.suggestions
            InviteRow {
                required property var modelData
                required property int index
                theme: root.theme
                person: modelData
                labels: root.rowLabels
                onInvite: state.invite(index, false)
            }
        }
    }
    Text {
        visible: state.suggestionsLoaded && state.suggestions.length === 0 && !state.searching
        text: state.label("4_1_common_labels_and_buttons_common_nothing_found_label")
        color: root.subtleColor
    }
    BusyIndicator { visible: state.suggestionsLoading && !state.searching; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
    Column {
        objectName: "searchRows"
        visible: state.searchLoaded && state.searching
        width: parent.width
        spacing: 18
        Repeater {
            model: state.results
            InviteRow {
                required property var modelData
                required property int index
                theme: root.theme
                person: modelData
                labels: root.rowLabels
                onInvite: state.invite(index, true)
            }
        }
    }
    Text {
        visible: state.searchLoaded && state.results.length === 0 && state.searching
        text: state.label("4_1_common_labels_and_buttons_common_nothing_found_label")
        color: root.subtleColor
    }
    BusyIndicator { visible: state.searchLoading && state.searching; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
}
