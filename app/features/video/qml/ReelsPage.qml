import QtQuick
import QtQuick.Controls
import Quorvel

// The reels: every video of the reels feed, one per page, each with its
// post. A one-time hint shows how to move on to the next reel.
FocusScope {
    id: root

    property string routeName
    property AppTheme theme
    property StackRouter router
    property RouteNode routeNode

    objectName: "page:ReelsRoute"
    ReelsPageState { id: state; page: root }

    VideoPager {
        id: pager
        anchors.fill: parent
        focus: true
        pagerState: state
        theme: root.theme
        offlinePanel: true
        emptyText: "No videos yet."
        retryText: state.texts["3_1_error_network_helptext"] || "No connection."
        // Opened over another page (the home shelf): the bar leads back to it.
        backShown: root.router !== null && root.routeNode !== null && root.router.canLeave(root.routeNode)
        onCloseRequested: state.goBack()
    }
    // Without a reel there is no bar: the way back stands on its own.
    ToolButton {
        objectName: "reelsBack"
        visible: pager.backShown && pager.count === 0
        x: 8; y: 8
        text: "\u2190"
        palette.buttonText: "white"
        font.pixelSize: 22
        onClicked: state.goBack()
    }

    // The shown page takes the keyboard: the arrow keys move the pager and
    // Escape leaves.
    onVisibleChanged: if (root.visible) root.forceActiveFocus()
    Component.onCompleted: if (root.visible) root.forceActiveFocus()
    Keys.onEscapePressed: if (root.router && root.routeNode && root.router.canLeave(root.routeNode)) state.goBack()

    VideoPageOverlayHint {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; top: parent.top; topMargin: 56 }
        visible: pager.count > 0 && state.showSwipeHint
        texts: state.texts
        accent: root.theme ? root.theme.primary : "#4FC3F7"
        onGotIt: state.swipeHintSeen()
        onSwipedUp: {
            state.swipeHintSeen()
            Qt.callLater(pager.next)
        }
    }
}
