import QtQuick
import QtQuick.Controls
import Quorvel

// Discover: the search bar, then either the results of the search (channels
// and posts, paged as the rows come into view) or the suggested channels.
Item {
    id: page

    property string routeName
    property AppTheme theme
    property int pageSize: 15
    property var scope: typeof shellScope !== "undefined" ? shellScope : null
    readonly property ChannelsPageState discover: discoverState

    objectName: "page:ChannelsRoute"

    ChannelsPageState { id: discoverState; page: page }

    Connections {
        target: discoverState
        function onResetRequested() {
            field.text = ""
            if (list.contentY > list.originY) {
                toTop.from = list.contentY
                toTop.to = list.originY
                toTop.restart()
            }
        }
    }
    NumberAnimation {
        id: toTop
        target: list
        property: "contentY"
        duration: 300
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.0, 0.0, 0.58, 1.0, 1, 1]
    }

    function openMenu(postId) {
        if (page.scope && page.scope.sheets)
            page.scope.sheets.openAppBottomSheet(menuComponent, { postId: postId, attachmentId: "" })
    }
    Component {
        id: menuComponent
        PostMenuSheet { views: discoverState; theme: page.theme }
    }

    Rectangle { anchors.fill: parent; color: page.theme ? page.theme.pageBackground : "#D5E4EB" }

    ListView {
        id: list
        objectName: "discoverList"
        width: Math.min(parent.width, 764)
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter
        model: discoverState.showResults ? discoverState.rowCount : 0
        bottomMargin: 16
        cacheBuffer: 400
        boundsBehavior: Flickable.DragOverBounds
        readonly property real pullDistance: Math.max(0, list.originY - list.contentY)
        property bool pulled: false
        onContentYChanged: {
            // Only a drag pulls: the spring back after the release passes the
            // same distance and must not refresh a second time.
            if (list.dragging && list.pullDistance >= 100)
                list.pulled = true
        }
        onDraggingChanged: if (!list.dragging && list.pulled) { list.pulled = false; discoverState.refresh() }
        ScrollBar.vertical: ScrollBar {}

        header: Column {
            width: list.width
            Item {
                width: list.width
                height: discoverState.refreshing ? 48 : 0
                BusyIndicator {
                    objectName: "discoverRefreshing"
                    anchors.centerIn: parent
                    running: discoverState.refreshing
                    visible: discoverState.refreshing
                    height: 32; width: 32
                }
            }
            Item { width: 1; height: page.width >= 600 ? 8 : 0 }
            // The search bar.
            Rectangle {
                x: 16
                width: list.width - 32
                height: 48
                radius: 24
                color: page.theme ? page.theme.surface : "white"
                ChannelGlyph {
                    id: searchIcon
                    anchors.left: parent.left
                    anchors.leftMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "search"
                    size: 20
                    color: page.theme ? page.theme.onSurfaceVariant : "#40484C"
                }
                TextField {
                    id: field
                    objectName: "discoverSearchField"
                    anchors.left: searchIcon.right
                    anchors.leftMargin: 8
                    anchors.right: clear.left
                    anchors.verticalCenter: parent.verticalCenter
                    background: null
                    placeholderText: discoverState.texts["4_1_common_labels_and_buttons_common_searchHint_label"] ?? ""
                    inputMethodHints: Qt.ImhNoPredictiveText
                    color: page.theme ? page.theme.onSurface : "#191C1D"
                    onTextEdited: discoverState.searchText = field.text
                }
                Item {
                    id: clear
                    objectName: "discoverClear"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: visible ? 36 : 0
                    height: 36
                    visible: discoverState.searchText !== ""
                    ChannelGlyph { anchors.centerIn: parent; glyph: "close"; size: 20; color: page.theme ? page.theme.onSurfaceVariant : "#40484C" }
                    TapHandler { onTapped: { field.text = ""; discoverState.clearSearch() } }
                }
            }
            // The regions of the world, while no search is running.
            Loader {
                width: list.width
                active: discoverState.showSections
                visible: active
                sourceComponent: RegionsOverview { width: list.width; theme: page.theme }
            }
            // The suggested channels.
            Item {
                id: suggestedSection
                objectName: "discover_suggested_channels_visibility"
                width: list.width
                visible: discoverState.showSections && discoverState.suggested !== null
                         && discoverState.suggested !== undefined && discoverState.suggested.length > 0
                height: visible ? card.height + 16 : 0
                function report() {
                    if (!suggestedSection.visible || !list.headerItem)
                        return
                    const top = list.headerItem.y + suggestedSection.y
                    if (top + suggestedSection.height - 0.01 > list.contentY && top < list.contentY + list.height)
                        discoverState.sectionReached("suggested_channels")
                }
                onVisibleChanged: Qt.callLater(suggestedSection.report)
                Connections {
                    target: list
                    function onContentYChanged() { suggestedSection.report() }
                }
                Component.onCompleted: Qt.callLater(suggestedSection.report)
                Rectangle {
                    id: card
                    x: 16
                    y: 8
                    width: parent.width - 32
                    height: column.implicitHeight + 8
                    radius: 12
                    color: page.theme ? page.theme.surface : "white"
                    Column {
                        id: column
                        width: parent.width
                        Item { width: 1; height: 16 }
                        StyledText {
                            x: 16
                            textStyle: TypeScale.titleMedium
                            text: discoverState.texts["7_1_channels_page_search_channel_suggestedChannels_label"] ?? ""
                            color: page.theme ? page.theme.onSurface : "#191C1D"
                        }
                        Item { width: 1; height: 8 }
                        BusyIndicator {
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: discoverState.suggestedLoading
                            running: visible
                            height: visible ? 32 : 0; width: 32
                        }
                        Repeater {
                            model: discoverState.suggested ?? []
                            delegate: ChannelTile {
                                required property var modelData
                                width: column.width
                                channel: modelData
                                theme: page.theme
                                texts: discoverState.texts
                                showChevron: false
                                onTapped: discoverState.openChannelTile(modelData.id)
                            }
                        }
                    }
                }
            }
        }

        delegate: Loader {
            id: row
            required property int index
            readonly property var info: discoverState.resultsVersion >= 0 ? discoverState.row(row.index) : ({})
            width: list.width
            sourceComponent: ({ channel: channelRow, post: postRow, nothing: nothingRow,
                                firstProgress: progressRow, progress: progressRow })[row.info.kind] ?? emptyRow

            Component { id: emptyRow; Item { height: 0 } }
            Component {
                id: progressRow
                Item {
                    height: row.info.kind === "firstProgress" ? Math.max(120, list.height / 2) : 64
                    BusyIndicator { anchors.centerIn: parent; running: true; width: 32; height: 32 }
                }
            }
            Component {
                id: nothingRow
                StyledText {
                    objectName: "discoverNothingFound"
                    topPadding: 32
                    leftPadding: 32
                    rightPadding: 32
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: discoverState.texts["4_1_common_labels_and_buttons_common_nothing_found_label"] ?? ""
                    color: page.theme ? page.theme.onSurfaceVariant : "#40484C"
                }
            }
            Component {
                id: channelRow
                Item {
                    height: tileBox.height + (row.info.roundTop ? 8 : 0) + (row.info.roundBottom ? 8 : 0)
                    Rectangle {
                        id: tileBox
                        x: 16
                        y: row.info.roundTop ? 8 : 0
                        width: parent.width - 32
                        height: 64
                        color: page.theme ? page.theme.surface : "white"
                        radius: 12
                        // Square corners where the card goes on.
                        Rectangle {
                            visible: !row.info.roundTop
                            width: parent.width; height: 12
                            color: parent.color
                        }
                        Rectangle {
                            visible: !row.info.roundBottom
                            y: parent.height - 12
                            width: parent.width; height: 12
                            color: parent.color
                        }
                        ChannelTile {
                            anchors.fill: parent
                            channel: row.info.channel
                            theme: page.theme
                            texts: discoverState.texts
                            showChevron: false
                            onTapped: discoverState.openChannelTile(row.info.channel.id)
                        }
                    }
                }
            }
            Component {
                id: postRow
                PostSearchResultCard {
                    post: row.info.post
                    search: row.info.search
                    views: discoverState
                    theme: page.theme
                    query: discoverState.debouncedText.trim()
                }
            }
        }
    }
}
