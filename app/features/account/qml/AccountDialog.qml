import QtQuick
import QtQuick.Controls
import Quorvel

// The open dialog of an account page over a dimmed background: an optional
// warning icon, the title, the text, a text button that dismisses and a
// filled button that confirms. Escape dismisses.
Item {
    id: host

    required property AccountPageState pageState
    property AppTheme theme
    readonly property bool shown: host.pageState.dialogKind !== ""

    visible: host.shown
    onShownChanged: if (host.shown) frame.forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        color: "#66000000"
        MouseArea { anchors.fill: parent }
    }

    Rectangle {
        objectName: "dialog:" + host.pageState.dialogKind
        anchors.centerIn: parent
        width: Math.min(560, host.width - 48)
        height: column.implicitHeight + 48
        radius: 24
        color: host.theme ? host.theme.surface : "white"

        SheetFrame {
            id: frame
            anchors.fill: parent
            autofocus: false
            onCloseRequested: host.pageState.escapeDialog()

            Column {
                id: column
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
                spacing: 16
                Text {
                    visible: !!host.pageState.dialog.warning
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "\u26A0"
                    font.pixelSize: 48
                    color: host.theme ? host.theme.error : "#ba1a1a"
                }
                Text {
                    objectName: "dialogTitle"
                    width: parent.width
                    horizontalAlignment: host.pageState.dialog.warning ? Text.AlignHCenter : Text.AlignLeft
                    wrapMode: Text.WordWrap
                    font.pixelSize: 22
                    text: host.pageState.dialog.title || ""
                    color: host.theme ? host.theme.onSurface : "black"
                }
                Text {
                    objectName: "dialogText"
                    width: parent.width
                    horizontalAlignment: host.pageState.dialog.warning ? Text.AlignHCenter : Text.AlignLeft
                    wrapMode: Text.WordWrap
                    font.pixelSize: 16
                    text: host.pageState.dialog.text || ""
                    color: host.theme ? host.theme.onSurfaceVariant : "#45464f"
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    Button {
                        objectName: "dialogCancel"
                        flat: true
                        text: host.pageState.dialog.cancel || ""
                        palette.buttonText: host.pageState.dialog.cancelIsError && host.theme ? host.theme.error : (host.theme ? host.theme.primary : "#3b5bdb")
                        onClicked: host.pageState.dismissDialog()
                    }
                    PrimaryButton {
                        objectName: "dialogConfirm"
                        theme: host.theme
                        text: host.pageState.dialog.confirm || ""
                        onClicked: host.pageState.confirmDialog()
                    }
                }
            }
        }
    }
}
