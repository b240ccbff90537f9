import QtQuick
import Quorvel

// Shows the open bottom sheets of a controller over the window, each modal
// over a dimmed background. A tap on the background, Escape (through
// SheetFrame) and a drag down dismiss a sheet. An app sheet is sized to its
// content, up to the full height, under the toolkit's drag handle; a
// draggable sheet takes the share of the height its DraggableSheetState holds.
Item {
    id: host

    required property BottomSheetController controller
    property KitColors colors: KitColors {}
    // The widest a sheet grows on a wide window.
    readonly property real maxSheetWidth: 640

    Repeater {
        // Row by row: a sheet opened over another leaves the one below as it
        // was (a tap under way on it included).
        model: host.controller.sheetModel
        delegate: Item {
            id: sheetLayer
            // The model's roles are read as context properties: unlike
            // required properties they are set before the sheet is built.
            readonly property SheetState sheet: sheetState as SheetState
            readonly property bool draggable: sheetLayer.sheet !== null && sheetLayer.sheet.kind === "draggable"
            readonly property bool transparent: sheetLayer.sheet !== null && sheetLayer.sheet.transparent
            readonly property real handleHeight: sheetLayer.transparent ? 0 : 48
            anchors.fill: parent
            z: index

            Rectangle {
                objectName: "sheetScrim"
                anchors.fill: parent
                color: host.colors.scrim
                MouseArea {
                    anchors.fill: parent
                    onClicked: sheetLayer.sheet.dismiss()
                }
            }

            SheetFrame {
                anchors.fill: parent
                autofocus: true
                onCloseRequested: sheetLayer.sheet.dismiss()

                Rectangle {
                    id: panel
                    objectName: "bottomSheet"
                    // How far a drag on an app sheet has pulled it down.
                    property real dragOffset: 0
                    width: sheetLayer.transparent ? sheetLayer.width : Math.min(sheetLayer.width, host.maxSheetWidth)
                    height: sheetLayer.draggable ? Math.round(sheetLayer.sheet.drag.size * sheetLayer.height)
                                            : Math.min(sheetLayer.height, appContent.implicitHeight)
                    x: (sheetLayer.width - width) / 2
                    y: sheetLayer.height - height + dragOffset
                    radius: sheetLayer.transparent ? 0 : 28
                    color: sheetLayer.transparent ? "transparent" : host.colors.surface
                    clip: true
                    antialiasing: sheetLayer.draggable

                    Behavior on dragOffset {
                        enabled: !appDrag.pressed
                        NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
                    }

                    // Taps on the sheet are not taps outside; on an app sheet a
                    // drag down past half its height, or a quick one, dismisses it.
                    MouseArea {
                        id: appDrag
                        anchors.fill: parent
                        enabled: !sheetLayer.draggable
                        preventStealing: true
                        property real startY: 0
                        property real lastY: 0
                        property real lastTime: 0
                        property real speed: 0
                        onPressed: (mouse) => {
                            startY = mapToItem(null, mouse.x, mouse.y).y
                            lastY = startY
                            lastTime = Date.now()
                            speed = 0
                        }
                        onPositionChanged: (mouse) => {
                            const y = mapToItem(null, mouse.x, mouse.y).y
                            const now = Date.now()
                            speed = (y - lastY) * 1000 / Math.max(1, now - lastTime)
                            lastY = y
                            lastTime = now
                            panel.dragOffset = Math.max(0, y - startY)
                        }
                        onReleased: {
                            const recent = Date.now() - lastTime <= 100
                            if (panel.dragOffset > panel.height / 2 || (recent && speed > 700))
                                sheetLayer.sheet.dismiss()
                            else
                                panel.dragOffset = 0
                        }
                    }

                    Column {
                        id: appContent
                        visible: !sheetLayer.draggable
                        width: parent.width

                        // The toolkit's drag handle.
                        Item {
                            objectName: "sheetDragHandle"
                            visible: !sheetLayer.transparent
                            width: parent.width
                            height: sheetLayer.handleHeight
                            Rectangle {
                                anchors.centerIn: parent
                                width: 32
                                height: 4
                                radius: 2
                                color: host.colors.textOnSurfaceVariant
                            }
                        }
                        // Content taller than the window scrolls under the handle.
                        Flickable {
                            id: appScroll
                            objectName: "sheetScroll"
                            width: parent.width
                            height: Math.min(appLoader.height, Math.max(0, sheetLayer.height - sheetLayer.handleHeight))
                            contentWidth: width
                            contentHeight: appLoader.height
                            interactive: contentHeight > height
                            boundsBehavior: Flickable.StopAtBounds
                            clip: true

                            Loader {
                                id: appLoader
                                objectName: "sheetContent"
                                width: appScroll.width
                                active: !sheetLayer.draggable
                                sourceComponent: sheetLayer.sheet.content
                                onLoaded: sheetLayer.sheet.prepareContent(appLoader.item)
                            }
                        }
                    }

                    Loader {
                        anchors.fill: parent
                        active: sheetLayer.draggable
                        sourceComponent: DraggableSheetBody {
                            sheet: sheetLayer.sheet
                            windowHeight: sheetLayer.height
                            colors: host.colors
                        }
                    }
                }
            }
        }
    }
}
