import QtQuick
import QtQuick.Controls
import Quorvel

// The invitation QR code in a bottom sheet half as high as the window: a
// grab handle, the code on a white card, and Finished, which closes the
// sheet (as Escape does).
Item {
    id: content

    property string text: ""
    property real windowHeight: 600
    property string finishedLabel: ""
    property AppTheme theme
    // Given by the sheet host.
    property var sheet

    objectName: "invitationQrSheet"
    width: parent ? parent.width : 360
    implicitHeight: Math.max(column.implicitHeight + 35, content.windowHeight / 2)

    // The panel, in the page's colour, its top corners rounded, over a soft
    // shadow (the sheet itself has no background).
    Rectangle {
        anchors.fill: panel
        anchors.topMargin: -3
        radius: 21
        color: Qt.rgba(0, 0, 0, 0.10)
    }
    Rectangle {
        id: panel
        objectName: "qrPanel"
        anchors.fill: parent
        anchors.topMargin: 3
        radius: 20
        color: content.theme ? content.theme.pageBackground : "#F6FAFD"
        // Square bottom corners.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }
    Column {
        id: column
        anchors.centerIn: panel
        spacing: 20
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 5
            radius: 2.5
            color: content.theme ? content.theme.outline : "#70787D"
        }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 256
            height: 256
            Rectangle {
                x: 1; y: 3
                width: 256
                height: 256
                radius: 16
                color: Qt.rgba(0, 0, 0, 0.12)
            }
            Rectangle {
                objectName: "qrCard"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 256
                height: 256
                radius: 16
                color: "white"
                border.width: 1
                border.color: "#1F000000"
                QrCodeView {
                    id: code
                    objectName: "qrCode"
                    anchors.centerIn: parent
                    width: 240
                    height: 240
                    margin: 10
                    text: content.text
                    Accessible.role: Accessible.Graphic
                    Accessible.name: "qr code"
                }
            }
        }
        Button {
            objectName: "qrFinishedButton"
            anchors.horizontalCenter: parent.horizontalCenter
            focusPolicy: Qt.NoFocus
            text: content.finishedLabel
            onClicked: if (content.sheet) content.sheet.close()
        }
    }
}
