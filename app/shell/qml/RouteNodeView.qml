import QtQuick
import Quorvel

// One route on a stack: its page, and for a nested stack or a tab router the
// route shown inside it.
Item {
    id: nodeView

    property RouteNode node
    property AppTheme theme
    property StackRouter router
    readonly property var shownChild: nodeView.node && nodeView.node.activeIndex >= 0
                                      ? nodeView.node.children[nodeView.node.activeIndex] : null

    objectName: nodeView.node ? "route:" + nodeView.node.name : "route"

    Loader {
        id: page
        anchors.fill: parent
        visible: nodeView.shownChild === null
        source: nodeView.node ? nodeView.node.page : ""
        onLoaded: {
            page.item.routeName = Qt.binding(() => nodeView.node.name)
            page.item.theme = Qt.binding(() => nodeView.theme)
        }
    }

    Loader {
        id: inner
        anchors.fill: parent
        active: nodeView.shownChild !== null
        source: "RouteNodeView.qml"
        onLoaded: {
            inner.item.node = Qt.binding(() => nodeView.shownChild)
            inner.item.theme = Qt.binding(() => nodeView.theme)
            inner.item.router = Qt.binding(() => nodeView.router)
        }
    }
}
