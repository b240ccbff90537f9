import QtQuick
import QtQuick.Controls
import Quorvel

// A full-height vertical pager of videos, one per page, moved by swiping,
// the wheel or the arrow keys. Each page shows the video with its post over
// it (author, text, controls, reactions, comments, menu). Pulling past the
// first page refreshes; pulling past the last loads more and then moves on
// to it.
FocusScope {
    id: pager

    property VideoPagerState pagerState
    property AppTheme theme
    property var scope: typeof shellScope !== "undefined" ? shellScope : null
    property string emptyText: ""
    property string retryText: ""
    // With nothing loaded after an error: the offline panel with its button.
    property bool offlinePanel: false
    // Each page's bar leads with a way back (closeRequested).
    property bool backShown: false
    // Pulled this far past the first or the last page: refresh, load more.
    property real triggerDistance: 70
    // The load-more footer is out (pulled, then loading).
    property bool footerOut: false
    // The state moves the pager: the moves the list makes meanwhile (taking
    // in added or removed pages) are not the member's.
    property bool placing: false
    readonly property int count: list.count
    readonly property bool commentsOpen: commentsSheet.isOpen

    signal closeRequested()

    // Moves to the next page, when there is one.
    function next() { list.incrementCurrentIndex() }
    function openMenu(postId, attachmentId) {
        if (pager.scope && pager.scope.sheets)
            pager.scope.sheets.openAppBottomSheet(menuComponent, { postId: postId, attachmentId: attachmentId })
    }
    // The comments of a page's post, in a sheet over the pager.
    function openComments(postId) { commentsSheet.open("", postId) }
    Component {
        id: menuComponent
        PostMenuSheet { views: pager.pagerState; theme: pager.theme }
    }

    // Less than half of the page on screen (covered, or another tab): its
    // videos pause.
    onVisibleChanged: if (pager.pagerState) pager.pagerState.pageVisibility(pager.visible ? 1 : 0)
    // Once the footer's load ends, the next page comes into view.
    onFooterOutChanged: if (!pager.footerOut) Qt.callLater(pager.next)
    Connections {
        target: pager.pagerState
        function onStateChanged() {
            if (pager.footerOut && !pager.pagerState.loading)
                pager.footerOut = false
        }
    }

    Rectangle { anchors.fill: parent; color: "black" }

    ListView {
        id: list
        objectName: "videoPagerList"
        anchors.fill: parent
        orientation: ListView.Vertical
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 300
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        focus: true
        model: pager.pagerState ? pager.pagerState.pages : null
        onCurrentIndexChanged: if (pager.pagerState && !pager.placing && currentIndex >= 0) pager.pagerState.pageChanged(currentIndex)
        Keys.onUpPressed: decrementCurrentIndex()
        Keys.onDownPressed: incrementCurrentIndex()
        onAtYEndChanged: if (atYEnd && pager.pagerState && pager.pagerState.canLoadMore) pager.pagerState.loadMore()
        // Let go past the top: refresh; past the end: the next page of the feed.
        onDraggingChanged: {
            if (list.dragging || !pager.pagerState)
                return
            if (list.verticalOvershoot <= -pager.triggerDistance) {
                pager.pagerState.pullRefresh()
            } else if (list.verticalOvershoot >= pager.triggerDistance && pager.pagerState.canLoadMore) {
                pager.footerOut = true
                pager.pagerState.loadMore()
            }
        }

        delegate: Item {
            id: reel
            required property var entry
            required property int index
            readonly property var post: pager.pagerState ? (pager.pagerState.posts[entry.postId] ?? ({})) : ({})
            property bool immersive: false
            width: list.width
            height: list.height
            objectName: "reel:" + index

            VideoPlayerView {
                id: player
                anchors.fill: parent
                host: pager.pagerState
                videoId: reel.entry.videoId
                activeId: pager.pagerState ? pager.pagerState.currentVideoId : ""
                aspectRatio: reel.entry.ratio
                blurHash: reel.entry.blurHash
                // The sheet of comments, while open, takes the taps over the video.
                TapHandler { enabled: !commentsSheet.isOpen; onTapped: reel.immersive = !reel.immersive }
            }
            VideoPostOverlay {
                anchors.fill: parent
                post: reel.post
                views: pager.pagerState
                playback: player.playback
                theme: pager.theme
                immersive: reel.immersive
                onImmersiveToggled: reel.immersive = !reel.immersive
                backShown: pager.backShown
                onCloseRequested: pager.closeRequested()
                onMenuRequested: pager.openMenu(reel.entry.postId, reel.entry.attachmentId)
                onCommentsRequested: pager.openComments(reel.entry.postId)
            }
        }
    }

    WheelHandler {
        target: null
        onWheel: (event) => {
            if (event.angleDelta.y < 0) list.incrementCurrentIndex()
            else if (event.angleDelta.y > 0) list.decrementCurrentIndex()
        }
    }

    Connections {
        target: pager.pagerState
        function onShowPage(index) {
            pager.placing = true
            list.positionViewAtIndex(index, ListView.Beginning)
            list.currentIndex = index
            pager.placing = false
        }
    }

    // The pull-to-refresh header and the load-more footer.
    BusyIndicator {
        objectName: "videoPagerRefreshing"
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 64 }
        running: list.count > 0 && !pager.footerOut && pager.pagerState !== null && pager.pagerState.loading
                 && list.currentIndex === 0
        visible: running || list.verticalOvershoot < -8
        opacity: running ? 1 : Math.min(1, -list.verticalOvershoot / pager.triggerDistance)
    }
    BusyIndicator {
        objectName: "videoPagerLoadingMore"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 16 }
        running: pager.footerOut
        visible: running || list.verticalOvershoot > 8
        opacity: running ? 1 : Math.min(1, list.verticalOvershoot / pager.triggerDistance)
    }

    // Nothing to show after an error: the offline panel, which can be pulled
    // or its button pressed to try again.
    Flickable {
        objectName: "videoPagerOffline"
        anchors.fill: parent
        visible: pager.offlinePanel && list.count === 0 && pager.pagerState !== null && pager.pagerState.hasError
        contentHeight: height
        boundsBehavior: Flickable.DragOverBounds
        onDraggingChanged: if (!dragging && verticalOvershoot <= -pager.triggerDistance) pager.pagerState.pullRefresh()
        Rectangle { anchors.fill: parent; color: pager.theme ? pager.theme.surface : "#F6FAFD" }
        LoadPostsErrorView {
            anchors.centerIn: parent
            width: parent.width
            onRetry: pager.pagerState.retryOffline()
        }
    }

    Column {
        objectName: "videoPagerEmpty"
        visible: !(pager.offlinePanel && pager.pagerState !== null && pager.pagerState.hasError)
                 && list.count === 0 && pager.pagerState !== null && !pager.pagerState.loading
        anchors.centerIn: parent
        spacing: 12
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            color: "white"
            text: pager.pagerState && pager.pagerState.hasError ? pager.retryText : pager.emptyText
        }
        Button {
            objectName: "videoPagerRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: pager.pagerState !== null && pager.pagerState.hasError
            text: "Try again"
            onClicked: pager.pagerState.refresh()
        }
    }
    BusyIndicator {
        anchors.centerIn: parent
        running: list.count === 0 && pager.pagerState !== null && pager.pagerState.loading
        visible: running
    }

    PostCommentsSheet {
        id: commentsSheet
        anchors.fill: parent
        hostPage: pager
        theme: pager.theme
        postSource: pager.pagerState
        onPostMenuRequested: pager.openMenu(commentsSheet.postId, "")
    }
}
