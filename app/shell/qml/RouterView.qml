import QtQuick
import Quorvel

// Shows the router's root stack: every route stays built, only the top one
// is visible, as a stack view does.
Item {
    id: view

    property StackRouter router
    property AppTheme theme

    objectName: "routerView"

    Repeater {
        model: view.router ? view.router.stack : []
        delegate: RouteNodeView {
            required property var modelData
            required property int index
            anchors.fill: parent
            node: modelData as RouteNode
            theme: view.theme
            router: view.router
            visible: index === view.router.stack.length - 1
        }
    }
}
