import QtQuick
import QtQuick.Controls
import Quorvel

// The channel a post goes to: a search over the channels the member may
// share to, and while nothing is searched the channels visited recently and
// those joined. A tile hands its channel to the opener, which closes the page.
FocusScope {
    id: page

    property string routeName
    property AppTheme theme
    readonly property PostShareChannelState share: shareState
    readonly property color textColor: page.theme ? page.theme.onSurface : "#191C1D"

    objectName: "page:PostShareChannelRoute"

    PostShareChannelState { id: shareState; page: page }

    Component.onCompleted: field.forceActiveFocus()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape) {
            event.accepted = true
            shareState.close()
        }
    }

    Rectangle { anchors.fill: parent; color: page.theme ? page.theme.pageBackground : "#D5E4EB" }

    Rectangle {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 56
        color: page.theme ? page.theme.appBarBackground : "#F8FAFA"
        Item {
            id: closeButton
            objectName: "shareClose"
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 40; height: 40
            ChannelGlyph { anchors.centerIn: parent; glyph: "close"; size: 22; color: page.textColor }
            TapHandler { onTapped: shareState.close() }
        }
        StyledText {
            anchors.left: closeButton.right
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            textStyle: TypeScale.titleLarge
            text: shareState.texts["5_1_select_channel_compose_post_share_selectChannel_pageTitle"] ?? ""
            color: page.textColor
        }
    }

    Rectangle {
        id: searchBox
        anchors.top: bar.bottom
        anchors.topMargin: 12
        x: 16
        width: parent.width - 32
        height: 48
        radius: 24
        color: page.theme ? page.theme.surface : "white"
        ChannelGlyph {
            id: searchIcon
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            glyph: "search"; size: 20
            color: page.theme ? page.theme.onSurfaceVariant : "#40484C"
        }
        TextField {
            id: field
            objectName: "shareSearchField"
            anchors.left: searchIcon.right
            anchors.leftMargin: 8
            anchors.right: trailing.left
            anchors.verticalCenter: parent.verticalCenter
            background: null
            placeholderText: shareState.texts["4_1_common_labels_and_buttons_common_searchHint_label"] ?? ""
            color: page.textColor
            onTextEdited: shareState.query = field.text
        }
        ChannelGlyph {
            id: trailing
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            glyph: "search"; size: 20
            color: page.theme ? page.theme.onSurfaceVariant : "#40484C"
        }
    }

    Flickable {
        id: flick
        anchors.top: searchBox.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: column.implicitHeight + 16
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: flick.width

            // Searching.
            StyledText {
                objectName: "shareNoResults"
                visible: shareState.query !== "" && shareState.results !== null && shareState.results !== undefined
                         && shareState.results.length === 0
                width: parent.width
                topPadding: 32
                horizontalAlignment: Text.AlignHCenter
                text: shareState.texts["7_1_channels_page_search_channel_searchResults_none"] ?? ""
                color: page.textColor
            }
            Repeater {
                model: shareState.query !== "" ? (shareState.results ?? []) : []
                delegate: shareTile
            }

            // Nothing searched.
            StyledText {
                visible: shareState.query === ""
                leftPadding: 16; topPadding: 16; bottomPadding: 8
                textStyle: TypeScale.titleMedium
                text: shareState.texts["4_1_common_labels_and_buttons_common_recentlyVisited_label"] ?? ""
                color: page.textColor
            }
            Repeater {
                model: shareState.query === "" ? (shareState.recent ?? []) : []
                delegate: shareTile
            }
            StyledText {
                visible: shareState.query === ""
                leftPadding: 16; topPadding: 16; bottomPadding: 8
                textStyle: TypeScale.titleMedium
                text: shareState.texts["5_1_select_channel_compose_joined_label"] ?? ""
                color: page.textColor
            }
            Repeater {
                model: shareState.query === "" ? (shareState.joined ?? []) : []
                delegate: shareTile
            }
        }
    }

    Component {
        id: shareTile
        Column {
            required property var modelData
            width: column.width
            ChannelTile {
                width: parent.width
                channel: modelData
                theme: page.theme
                texts: shareState.texts
                privacyFirst: true
                initials: (modelData.name ?? "").slice(0, 1).toUpperCase()
                onTapped: shareState.choose(modelData.id)
            }
            Rectangle { width: parent.width; height: 1; color: page.theme ? page.theme.outline : "#C0C8CC"; opacity: 0.5 }
        }
    }
}
