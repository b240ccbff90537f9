import QtQuick
import Quorvel

// The body of a draggable sheet: a 48 high handle strip with a centred pill,
// and the content filling the rest. Dragging the strip resizes the sheet
// between 79 % and 100 % of the window height; releasing it snaps to 80 %
// after a downward fling, else to 100 %. The sheet grows to full height when
// the on-screen keyboard opens.
Item {
    id: body

    required property SheetState sheet
    property real windowHeight: 0
    property KitColors colors: KitColors {}
    readonly property DraggableSheetState drag: body.sheet.drag

    objectName: "draggableSheetBody"

    Binding {
        target: body.drag
        property: "windowHeight"
        value: body.windowHeight
    }
    Binding {
        target: body.drag
        property: "keyboardInset"
        value: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
    }

    Item {
        id: strip
        objectName: "sheetHandleStrip"
        width: parent.width
        height: 48

        Rectangle {
            objectName: "sheetHandlePill"
            anchors.centerIn: parent
            width: 32
            height: 4
            radius: 2
            color: body.colors.textOnSurfaceVariant
        }

        // Movement is measured in window coordinates: the strip itself moves
        // as the sheet resizes under the finger.
        MouseArea {
            anchors.fill: parent
            preventStealing: true
            property real lastY: 0
            property real lastTime: 0
            property real speed: 0
            onPressed: (mouse) => {
                lastY = mapToItem(null, mouse.x, mouse.y).y
                lastTime = Date.now()
                speed = 0
            }
            onPositionChanged: (mouse) => {
                const y = mapToItem(null, mouse.x, mouse.y).y
                const now = Date.now()
                speed = (y - lastY) * 1000 / Math.max(1, now - lastTime)
                body.drag.dragUpdate(y - lastY)
                lastY = y
                lastTime = now
            }
            // A release long after the last movement carries no velocity.
            onReleased: body.drag.dragEnd(Date.now() - lastTime <= 100 ? speed : 0)
            onCanceled: body.drag.dragEnd(0)
        }
    }

    Loader {
        id: content
        objectName: "sheetContent"
        anchors.top: strip.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        sourceComponent: body.sheet.content
        onLoaded: body.sheet.prepareContent(content.item)
    }
}
