import QtQuick
import QtQuick.Controls
import Quorvel

// The reels: every video of the reels feed, one per page.
FocusScope {
    id: root

    property string routeName
    property AppTheme theme
    property StackRouter router
    property RouteNode routeNode

    objectName: "page:ReelsRoute"
    ReelsPageState { id: state; page: root }

    VideoPager {
        anchors.fill: parent
        focus: true
        pagerState: state
        opensPosts: true
        emptyText: "No videos yet."
        retryText: state.texts["3_1_error_network_helptext"] || "No connection."
    }

    ToolButton {
        objectName: "reelsBack"
        visible: root.router !== null && root.routeNode !== null && root.router.canLeave(root.routeNode)
        x: 8; y: 8
        text: "\u2190"
        palette.buttonText: "white"
        font.pixelSize: 22
        onClicked: state.goBack()
    }
    Keys.onEscapePressed: if (root.router && root.routeNode && root.router.canLeave(root.routeNode)) state.goBack()
}
