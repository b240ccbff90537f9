import QtQuick
import Quorvel

// Shows the router's root stack as a stack view does: every route on the
// stack stays built with its state, only the top one is visible. A change of
// the stack builds the routes that came and releases those that went; the
// others are left as they are.
Item {
    id: view

    property StackRouter router
    property AppTheme theme
    // The window's snack-bar and dialog hosts, handed to every page's route.
    property SnackBarController snackBars
    property DialogController dialogs
    // The built routes, bottom first: {node, item}.
    property var built: []

    objectName: "routerView"

    // The toolkit's controls (buttons, fields) and the kit's texts draw with
    // the theme in force through the palette every page inherits.
    palette.window: view.theme ? view.theme.pageBackground : "#D5E4EB"
    palette.windowText: view.theme ? view.theme.onSurface : "#191C1D"
    palette.base: view.theme ? view.theme.surface : "#F8FAFA"
    palette.alternateBase: view.theme ? view.theme.surface : "#F8FAFA"
    palette.text: view.theme ? view.theme.onSurface : "#191C1D"
    palette.placeholderText: view.theme ? view.theme.onSurfaceVariant : "#42474E"
    palette.button: view.theme ? view.theme.surface : "#F8FAFA"
    palette.buttonText: view.theme ? view.theme.onSurface : "#191C1D"
    palette.highlight: view.theme ? view.theme.primary : "#0395CC"
    palette.highlightedText: view.theme ? view.theme.onPrimary : "#FFFFFF"
    palette.brightText: view.theme ? view.theme.onPrimary : "#FFFFFF"
    palette.toolTipBase: view.theme ? view.theme.surface : "#F8FAFA"
    palette.toolTipText: view.theme ? view.theme.onSurface : "#191C1D"
    palette.link: view.theme ? view.theme.primary : "#0395CC"

    Component {
        id: nodeComponent
        RouteNodeView {
            anchors.fill: parent
        }
    }

    function sync() {
        const stack = view.router ? view.router.stack : []
        const kept = []
        for (const entry of view.built) {
            if (stack.indexOf(entry.node) >= 0)
                kept.push(entry)
            else
                entry.item.destroy()
        }
        const next = []
        for (let i = 0; i < stack.length; ++i) {
            let entry = kept.find(k => k.node === stack[i])
            if (!entry) {
                // The router comes with the node, so a page finds both when it is built.
                const item = nodeComponent.createObject(view, { node: stack[i], router: view.router, theme: view.theme,
                                                               snackBars: view.snackBars, dialogs: view.dialogs })
                item.theme = Qt.binding(() => view.theme)
                item.router = Qt.binding(() => view.router)
                entry = { node: stack[i], item: item }
            }
            entry.item.visible = i === stack.length - 1
            entry.item.z = i
            next.push(entry)
        }
        view.built = next
    }

    Connections {
        target: view.router
        function onChanged() { view.sync() }
    }
    onRouterChanged: view.sync()
    Component.onCompleted: view.sync()
}
