import QtQuick
import Quorvel

// A view that follows a finger dragging it down and fades, and is dismissed
// when the drag goes far or quickly enough (the picture viewer of
// conversation attachments). Only touch and stylus drag it; a mouse or
// trackpad never does. `canDrag` is asked for every new drag.
Item {
    id: swipe

    default property alias content: holder.data
    property var canDrag: function() { return true }
    property alias dismissFraction: dismissState.dismissFraction
    property alias minDismissDistance: dismissState.minDismissDistance
    property alias flingVelocity: dismissState.flingVelocity
    property alias fade: dismissState.fade
    readonly property SwipeDownDismissState dismissState: dismissState

    signal dismissed()

    SwipeDownDismissState {
        id: dismissState
        height: swipe.height
        onDismissRequested: swipe.dismissed()
    }

    Item {
        id: holder
        objectName: "swipeContent"
        width: swipe.width
        height: swipe.height
        y: dismissState.offset
        opacity: dismissState.opacity
    }

    DragHandler {
        id: drag
        target: null
        xAxis.enabled: false
        acceptedDevices: PointerDevice.TouchScreen | PointerDevice.Stylus | PointerDevice.Eraser
        enabled: !dismissState.dismissed
        // Movement counts from where the drag was recognised.
        property bool allowed: false
        property real lastY: 0
        onActiveChanged: {
            if (active) {
                allowed = swipe.canDrag()
                lastY = centroid.scenePosition.y
                if (allowed)
                    dismissState.dragStart()
            } else if (allowed) {
                allowed = false
                dismissState.dragEnd(centroid.velocity.y)
            }
        }
        onCentroidChanged: {
            if (!active || !allowed)
                return
            dismissState.dragUpdate(centroid.scenePosition.y - lastY)
            lastY = centroid.scenePosition.y
        }
        onCanceled: if (allowed) { allowed = false; dismissState.dragCancel() }
    }
}
