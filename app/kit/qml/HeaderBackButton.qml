import QtQuick
import QtQuick.Controls
import Quorvel

// The round back button of collapsing page headers: a 40 by 40 circle in the
// surface colour, 16 from the left edge, with a close cross when `forceClose`
// is set, else a left chevron. It goes back through the router.
Item {
    id: back

    property bool forceClose: false
    property StackRouter router
    property KitColors colors: KitColors {}

    implicitWidth: 16 + 40
    implicitHeight: 40

    Rectangle {
        objectName: "headerBackCircle"
        x: 16
        width: 40
        height: 40
        radius: 20
        color: back.colors.surface

        Button {
            objectName: "headerBackButton"
            anchors.fill: parent
            padding: 0
            flat: true
            background: Item {}
            contentItem: KitIcon {
                objectName: "headerBackIcon"
                name: back.forceClose ? "close" : "chevronLeft"
                size: back.forceClose ? 20 : 18.1
                color: back.colors.primary
            }
            onClicked: if (back.router) back.router.pop()
        }
    }
}
