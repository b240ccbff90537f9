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
            id: dialogLayer
            // (The id is not "layer": inside the dialogs that name is the
            // item layer of each item.) The model's roles are read as context properties: unlike
            // required properties they are set before the dialog is built.
            readonly property DialogState dialog: modelData as DialogState
            anchors.fill: parent
            z: index

            Rectangle {
                objectName: "dialogScrim"
                anchors.fill: parent
                color: host.colors.scrim
                MouseArea {
                    anchors.fill: parent
                    onClicked: dialogLayer.dialog.tapOutside()
                }
            }

            SheetFrame {
                anchors.fill: parent
                autofocus: true
                onCloseRequested: dialogLayer.dialog.escape()

                // The dialogs' files (and the controls they use) are loaded
                // with the first dialog of their kind, not with the window.
                // Centred and sized by its content: a Loader that filled the
                // layer would stretch the dialog to the whole window.
                Loader {
                    anchors.centerIn: parent
                    Component.onCompleted: setSource(dialogLayer.dialog.kind === "confirm" ? "ConfirmDialog.qml" : "InfoDialog.qml",
                                                     { dialogState: dialogLayer.dialog, colors: host.colors, bounds: dialogLayer })
                    onLoaded: item.colors = Qt.binding(() => host.colors)
                }
            }
        }
    }
}
