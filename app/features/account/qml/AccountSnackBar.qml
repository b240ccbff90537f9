import QtQuick
import QtQuick.Controls
import Quorvel

// The current snack bar or toast of a page's controller, at the bottom of the
// page, with its action when it has one.
Item {
    id: host

    required property SnackBarController controller
    property AppTheme theme

    Binding {
        target: host.controller
        property: "hostWidth"
        value: host.width
    }

    Rectangle {
        id: bar
        objectName: "snackBar"
        visible: host.controller.showing
        width: Math.min(host.width - 32, Math.max(200, row.implicitWidth + 32))
        height: Math.max(48, row.implicitHeight + 12)
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 10 }
        radius: 8
        color: host.theme ? host.theme.snackBarBackground : "#303036"

        Row {
            id: row
            anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
            spacing: 12
            Text {
                objectName: "snackBarMessage"
                width: Math.min(implicitWidth, host.width - 200)
                anchors.verticalCenter: parent.verticalCenter
                text: host.controller.message
                color: "white"
                wrapMode: Text.Wrap
                font.pixelSize: 14
            }
            Button {
                objectName: "snackBarAction"
                visible: host.controller.showsAction
                flat: true
                text: host.controller.actionLabel
                onClicked: host.controller.triggerAction()
            }
        }
    }
}
