import QtQuick
import Quorvel

// Shows the open dialogs of a controller over the window, each modal over a
// dimmed background; a tap on the background closes the dialog, Escape does
// what its dismissing button does.
Item {
    id: host

    required property DialogController controller
    property KitColors colors: KitColors {}

    Repeater {
        model: host.controller.dialogs
        delegate: Item {
            id: layer
            required property var modelData
            required property int index
            anchors.fill: parent
            z: index

            Rectangle {
                objectName: "dialogScrim"
                anchors.fill: parent
                color: host.colors.scrim
                MouseArea {
                    anchors.fill: parent
                    onClicked: layer.modelData.tapOutside()
                }
            }

            SheetFrame {
                anchors.fill: parent
                autofocus: true
                onCloseRequested: layer.modelData.escape()

                Loader {
                    anchors.fill: parent
                    sourceComponent: layer.modelData.kind === "confirm" ? confirmComponent : infoComponent
                }
            }

            Component {
                id: infoComponent
                InfoDialog {
                    dialogState: layer.modelData
                    colors: host.colors
                }
            }
            Component {
                id: confirmComponent
                ConfirmDialog {
                    dialogState: layer.modelData
                    colors: host.colors
                }
            }
        }
    }
}
