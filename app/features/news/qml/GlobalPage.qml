import QtQuick
import QtQuick.Controls
import Quorvel

// The Global tab: the topic and region filters over the cached stories of
// the chosen pair, the first story of the all-topics feed as the lead card.
Rectangle {
    id: root

    property string routeName
    property AppTheme theme
    readonly property KitColors colors: KitColors {
        primary: root.theme ? root.theme.primary : "#0395CC"
        textOnPrimary: root.theme ? root.theme.onPrimary : "#FFFFFF"
        surface: root.theme ? root.theme.surface : "#F8FAFA"
        textOnSurface: root.theme ? root.theme.onSurface : "#191C1D"
        textOnSurfaceVariant: root.theme ? root.theme.onSurfaceVariant : "#42474E"
        outline: root.theme ? root.theme.outline : "#72777F"
        // The containers of the theme: the surface tinted toward its text.
        surfaceContainerHighest: Qt.tint(surface, Qt.rgba(textOnSurface.r, textOnSurface.g, textOnSurface.b, 0.12))
    }
    readonly property color surfaceContainer: Qt.tint(root.colors.surface, Qt.rgba(root.colors.textOnSurface.r, root.colors.textOnSurface.g, root.colors.textOnSurface.b, 0.06))

    objectName: "page:GlobalRoute"
    color: root.theme ? root.theme.pageBackground : "#EEF1F2"

    GlobalPageState { id: global; page: root }

    Rectangle {
        id: filters
        objectName: "globalFilters"
        width: parent.width
        height: 49
        color: root.theme ? root.theme.appBarBackground : root.colors.surface
        Row {
            x: 8
            width: parent.width - 16
            height: 48
            spacing: 8
            FilterPickerButton {
                width: Math.min(implicitWidth, (parent.width - 8) / 2)
                height: 48
                keyPrefix: "topic"
                colors: root.colors
                allLabel: global.texts["supporter_feed_allTopics_label"] ?? ""
                selectedValue: global.topic
                selectedLabel: global.topicLabel
                options: global.topicOptions
                onSelected: (value) => global.chooseTopic(value)
            }
            FilterPickerButton {
                width: Math.min(implicitWidth, (parent.width - 8) / 2)
                height: 48
                keyPrefix: "region"
                colors: root.colors
                allLabel: global.texts["supporter_feed_allRegions_label"] ?? ""
                selectedValue: global.region
                selectedLabel: global.regionLabel
                options: global.regionOptions
                onSelected: (value) => global.chooseRegion(value)
            }
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: root.colors.outlineVariant }
    }

    Connections {
        target: global
        function onScrollToTopRequested(durationMs) {
            toTop.duration = durationMs
            toTop.from = feed.contentY
            toTop.to = feed.originY - feed.topMargin
            toTop.restart()
        }
    }
    // The ease-out curve of a scroll back to the top.
    NumberAnimation {
        id: toTop
        target: feed
        property: "contentY"
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.0, 0.0, 0.58, 1.0, 1, 1]
        onStopped: global.scrolledToTop()
    }

    FeedListView {
        id: feed
        objectName: "story_feed_" + global.feedKey + "_list_view"
        anchors.top: filters.bottom
        anchors.bottom: parent.bottom
        width: Math.min(parent.width, 764)
        topMargin: 8
        bottomMargin: 40
        boundsBehavior: Flickable.DragOverBounds
        model: global.cards
        readonly property real scrolled: feed.contentY - feed.originY + feed.topMargin
        readonly property real pullDistance: Math.max(0, -feed.scrolled)
        property bool pulled: false

        // Fewer than three cards below the visible ones: the next page.
        onContentYChanged: {
            global.reportScrollOffset(Math.max(0, feed.scrolled))
            // Only a drag pulls: the spring back after the release passes the
            // same distance and must not refresh a second time.
            if (feed.dragging && feed.pullDistance >= 100)
                feed.pulled = true
            feed.askForMore()
        }
        onCountChanged: feed.askForMore()
        onHeightChanged: feed.askForMore()
        function askForMore() {
            if (!global.hasMore || feed.count === 0)
                return
            const last = feed.indexAt(feed.width / 2, feed.contentY + feed.height - 1)
            if (last < 0 ? feed.atYEnd : last >= feed.count - 3)
                global.loadMore()
        }
        onMovementEnded: if (feed.pulled) { feed.pulled = false; global.refresh() }
        onDraggingChanged: if (!feed.dragging && feed.pulled) { feed.pulled = false; global.refresh() }

        header: Item {
            width: feed.width
            height: global.refreshing ? 48 : 0
            BusyIndicator {
                objectName: "globalRefreshing"
                anchors.centerIn: parent
                running: global.refreshing
                visible: global.refreshing
                width: 32; height: 32
            }
        }
        footer: Item {
            width: feed.width
            height: global.morePageFailed ? moreError.implicitHeight : (global.loadingMore ? 64 : 0)
            BusyIndicator {
                objectName: "globalLoadingMore"
                anchors.centerIn: parent
                visible: global.loadingMore && !global.morePageFailed
                running: visible
                width: 32; height: 32
            }
            NetworkErrorView {
                id: moreError
                objectName: "globalMoreError"
                width: parent.width
                anchors.centerIn: parent
                visible: global.morePageFailed
                colors: root.colors
                message: global.texts["3_1_error_network_helptext"] ?? ""
                retryLabel: global.texts["4_1_common_labels_and_buttons_common_retry_buttonText"] ?? ""
                onRetry: global.retryPage()
            }
        }
        delegate: StoryCardView {
            required property var modelData
            width: feed.width
            story: modelData
            texts: global.texts
            colors: root.colors
            toggle: (id, kind) => global.toggleReaction(id, kind)
            viewerCount: global.viewerCount
            onTapped: global.openStory(modelData.id)
        }

        NetworkErrorView {
            objectName: "globalFirstPageError"
            visible: feed.count === 0 && global.firstPageFailed
            y: 32
            width: feed.width
            colors: root.colors
            message: global.texts["3_1_error_network_helptext"] ?? ""
            retryLabel: global.texts["4_1_common_labels_and_buttons_common_retry_buttonText"] ?? ""
            onRetry: global.refresh()
        }
        BusyIndicator {
            objectName: "globalFirstLoad"
            visible: feed.count === 0 && !global.firstPageFailed && global.feedLoading
            running: visible
            x: (feed.width - width) / 2
            y: 48
        }

        Column {
            objectName: "globalEmpty"
            visible: feed.count === 0 && !global.firstPageFailed && !global.feedLoading
            x: 24
            width: feed.width - 48
            spacing: 32
            topPadding: 32
            StyledText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textStyle: TypeScale.headlineSmall
                color: root.colors.textOnSurface
                text: global.topic !== "" && global.region !== ""
                      ? String(global.texts["21_0_global_emptyTopicInRegion_pageTitle"] ?? "").replace("{topic}", global.topicLabel).replace("{region}", global.regionLabel)
                      : (global.texts["5_5_no_posts_to_display_post_noPosts_pageTitle"] ?? "")
            }
            StyledText {
                visible: !(global.topic !== "" && global.region !== "")
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textStyle: TypeScale.bodyLarge
                color: root.colors.textOnSurfaceVariant
                text: global.texts["supporter_regions_quiet_helpText"] ?? ""
            }
            Button {
                objectName: "globalEmptyClearTopic"
                visible: global.topic !== "" && global.region !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                flat: true
                text: String(global.texts["21_0_global_emptyTopicInRegion_button_label"] ?? "").replace("{region}", global.regionLabel)
                onClicked: global.clearTopic()
            }
        }
    }
}
