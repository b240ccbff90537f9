import QtQuick
import Quorvel

// The bottom area of a window that shows the current snack bar of its
// controller. Place it over the page, filling the window. The bar itself
// (SnackBar.qml, with its buttons) is built at the first message, not with
// the window, and stays built from then on.
Item {
    id: host

    required property SnackBarController controller
    property KitColors colors: KitColors {}

    Binding {
        target: host.controller
        property: "hostWidth"
        value: host.width
    }

    Loader {
        id: barLoader
        anchors.fill: parent

        function ensureBuilt() {
            if (barLoader.item === null)
                barLoader.setSource("SnackBar.qml", { controller: host.controller, colors: host.colors })
        }
        onLoaded: barLoader.item.colors = Qt.binding(() => host.colors)
    }

    Connections {
        target: host.controller
        function onCurrentChanged() {
            if (host.controller.showing)
                barLoader.ensureBuilt()
        }
    }
    Component.onCompleted: if (host.controller.showing) barLoader.ensureBuilt()
}
