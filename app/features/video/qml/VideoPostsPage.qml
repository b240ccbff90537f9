import QtQuick
import QtQuick.Controls
import Quorvel

// The video posts from an opened video post on, one per page, each with its
// post; the close button of the post leaves the page.
FocusScope {
    id: root

    property string routeName
    property AppTheme theme
    property StackRouter router
    property RouteNode routeNode

    objectName: "page:VideoPostRoute"
    VideoPostsPageState { id: state; page: root }

    VideoPager {
        anchors.fill: parent
        focus: true
        pagerState: state
        theme: root.theme
        emptyText: ""
        retryText: state.texts["3_1_error_network_helptext"] || "No connection."
        onCloseRequested: state.goBack()
    }
    // The shown page takes the keyboard: the arrow keys move the pager and
    // Escape leaves.
    onVisibleChanged: if (root.visible) root.forceActiveFocus()
    Component.onCompleted: if (root.visible) root.forceActiveFocus()
    Keys.onEscapePressed: state.goBack()
}
