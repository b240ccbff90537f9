import QtQuick
import Quorvel

// One route on a stack: its page, and for a nested stack or a tab router the
// route shown inside it.
Item {
    id: nodeView

    property RouteNode node
    property AppTheme theme
    property StackRouter router
    // The window's snack-bar and dialog hosts, which the pages show their
    // toasts and dialogs in.
    property SnackBarController snackBars
    property DialogController dialogs
    // Null while nothing is shown inside, also in the moment a pop has
    // shortened the children before the active index follows.
    readonly property var shownChild: nodeView.node && nodeView.node.activeIndex >= 0
                                      ? (nodeView.node.children[nodeView.node.activeIndex] ?? null) : null
    // A tab router's page that shows its tabs itself (it has `hostsTabs`).
    readonly property bool pageHostsTabs: page.item !== null && page.item.hostsTabs === true

    objectName: nodeView.node ? "route:" + nodeView.node.name : "route"

    Loader {
        id: page
        anchors.fill: parent
        visible: nodeView.shownChild === null || nodeView.pageHostsTabs
        source: nodeView.node ? nodeView.node.page : ""
        onLoaded: {
            // The node goes before its view when the route leaves.
            page.item.routeName = Qt.binding(() => nodeView.node ? nodeView.node.name : "")
            page.item.theme = Qt.binding(() => nodeView.theme)
            // Pages that go back themselves get their route and the router.
            if ("routeNode" in page.item)
                page.item.routeNode = Qt.binding(() => nodeView.node)
            if ("router" in page.item)
                page.item.router = Qt.binding(() => nodeView.router)
            if (page.item.hostsTabs === true)
                page.item.tabsNode = Qt.binding(() => nodeView.node)
        }
    }

    Loader {
        id: inner
        anchors.fill: parent
        active: nodeView.shownChild !== null && !nodeView.pageHostsTabs
        source: "RouteNodeView.qml"
        onLoaded: {
            // The route goes last: setting it builds the page, which then
            // finds the router and the hosts already in place.
            inner.item.theme = Qt.binding(() => nodeView.theme)
            inner.item.router = Qt.binding(() => nodeView.router)
            inner.item.snackBars = Qt.binding(() => nodeView.snackBars)
            inner.item.dialogs = Qt.binding(() => nodeView.dialogs)
            inner.item.node = Qt.binding(() => nodeView.shownChild)
        }
    }
}
