import QtQuick
import QtQuick.Controls
import Quorvel

// One tab of the home feed: the cached posts of its key, more as the list
// nears its end, pull (or drag) down to refresh, a spinner until the first
// page arrived, then the empty texts when there is nothing.
Item {
    id: page

    property string routeName
    // The All tab shows the strip of videos above its posts.
    property bool showVideoShelf: false
    property AppTheme theme
    readonly property HomeFeedState feed: feedState
    property var scope: typeof shellScope !== "undefined" ? shellScope : null

    HomeFeedState {
        id: feedState
        page: page
        tabRoute: page.routeName
    }

    Connections {
        target: feedState
        function onRefreshRequested() {
            if (list.contentY > list.originY) {
                toTop.from = list.contentY
                toTop.to = list.originY
                toTop.restart()
            } else {
                feedState.refresh()
            }
        }
    }
    NumberAnimation {
        id: toTop
        target: list
        property: "contentY"
        duration: 500
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.0, 0.0, 0.58, 1.0, 1, 1]
        onFinished: feedState.refresh()
    }

    function openMenu(postId, attachmentId) {
        if (page.scope && page.scope.sheets)
            page.scope.sheets.openAppBottomSheet(menuComponent, { postId: postId, attachmentId: attachmentId })
    }
    Component {
        id: menuComponent
        PostMenuSheet { views: feedState; theme: page.theme }
    }

    BusyIndicator {
        objectName: "feedFirstLoad"
        anchors.centerIn: parent
        running: visible
        visible: feedState.rows.count === 0 && feedState.firstLoad
    }
    Column {
        objectName: "feedEmpty"
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: 32
        visible: feedState.rows.count === 0 && !feedState.firstLoad
        StyledText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: TypeScale.titleLarge
            wrapMode: Text.Wrap
            text: feedState.texts["5_5_no_posts_to_display_post_noPosts_pageTitle"] ?? ""
            color: page.theme ? page.theme.onSurface : "#191C1D"
        }
        StyledText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: feedState.texts["5_5_no_posts_to_display_post_noPosts_helpText"] ?? ""
            color: page.theme ? page.theme.onSurfaceVariant : "#40484C"
        }
    }

    FeedListView {
        id: list
        objectName: "feedList"
        anchors.fill: parent
        model: feedState.rows
        topMargin: 8
        bottomMargin: 80
        cacheBuffer: 600
        reuseItems: false
        boundsBehavior: Flickable.DragOverBounds
        readonly property real pullDistance: Math.max(0, list.originY - list.contentY - list.topMargin)
        property bool pulled: false

        // Fewer than three rows below the visible ones: the next page.
        onContentYChanged: {
            // A scroll made by the program (a jump to a post, the keys)
            // counts too: back at the top the list holds it again, and once
            // past the header it is away from it.
            const top = list.originY - list.topMargin
            if (list.contentY <= top + 1)
                list.keepTop = true
            else if (list.contentY > top + (list.headerItem ? list.headerItem.height : 0))
                list.keepTop = false
            // Only a drag pulls: the spring back after the release passes the
            // same distance and must not refresh a second time.
            if (list.dragging && list.pullDistance >= 100)
                list.pulled = true
            const last = list.indexAt(list.width / 2, list.contentY + list.height - 1)
            if (feedState.hasMore && list.count > 0 && (last < 0 ? list.atYEnd : last >= list.count - 3))
                feedState.loadMore()
        }
        onMovementEnded: {
            list.keepTop = list.contentY <= list.originY - list.topMargin + 1
            if (list.pulled) { list.pulled = false; feedState.refresh() }
        }

        // Until the member scrolls away, the list stays at its top while
        // what stands above its rows changes (the shelf and the refresh
        // spinner in the header, the upload banner above the tab taking
        // room): otherwise the header slides up under the tabs and the
        // shelf shows as a strip.
        property bool keepTop: true
        function holdTop() {
            if (!list.keepTop || list.moving || list.dragging)
                return
            Qt.callLater(() => {
                if (list.keepTop && !list.moving && !list.dragging)
                    list.contentY = list.originY - list.topMargin
            })
        }
        onMovementStarted: list.keepTop = false
        onOriginYChanged: list.holdTop()
        onHeightChanged: list.holdTop()
        onCountChanged: list.holdTop()
        Connections {
            target: list.headerItem
            function onHeightChanged() { list.holdTop() }
        }
        onDraggingChanged: if (!list.dragging && list.pulled) { list.pulled = false; feedState.refresh() }

        header: Column {
            width: list.width
            Item {
                width: list.width
                height: feedState.refreshing ? 48 : 0
                BusyIndicator {
                    objectName: "feedRefreshing"
                    anchors.centerIn: parent
                    running: feedState.refreshing
                    visible: feedState.refreshing
                    height: 32; width: 32
                }
            }
            Loader {
                width: list.width
                active: page.showVideoShelf
                sourceComponent: HomeVideoShelf { width: list.width }
            }
        }
        footer: Item {
            width: list.width
            height: feedState.loadingMore && feedState.rows.count > 0 ? 64 : 0
            BusyIndicator {
                anchors.centerIn: parent
                running: parent.height > 0
                visible: parent.height > 0
                height: 32; width: 32
            }
        }

        delegate: Loader {
            id: row
            required property var entry
            required property int index
            width: list.width
            sourceComponent: row.entry.kind === "group" ? groupComponent : cardComponent

            function report() {
                if (!row.item || row.entry.kind !== "post")
                    return
                const top = Math.max(row.y, list.contentY)
                const bottom = Math.min(row.y + row.height, list.contentY + list.height)
                feedState.cardVisibility(row.entry.post.id, Math.max(0, bottom - top), row.height, list.height)
            }
            Connections {
                target: list
                function onContentYChanged() { row.report() }
            }
            onHeightChanged: row.report()
            onLoaded: row.report()

            Component {
                id: cardComponent
                PostCard {
                    width: row.width
                    post: row.entry.post
                    views: feedState
                    theme: page.theme
                    heroTag: row.entry.key
                    onMenuRequested: page.openMenu(row.entry.post.id, "")
                }
            }
            Component {
                id: groupComponent
                GroupPostCarousel {
                    width: row.width
                    group: row.entry
                    feed: feedState
                    theme: page.theme
                }
            }
        }
    }
}
