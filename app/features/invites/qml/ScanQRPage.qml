import QtQuick
import QtQuick.Controls
import Quorvel

// Scanning an invitation QR code with the back camera. While a code is being
// handled only a busy mark shows; without a camera the page says so.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ScanQRState { id: ps; page: root }
    objectName: "page:ScanQRRoute"
    title: ps.label("4_1_common_labels_and_buttons_common_scanQRCode_buttonText")
    showAppBar: !ps.busy
    scrolls: false

    body: Item {
        anchors.fill: parent

        Item {
            anchors.fill: parent
            visible: !ps.busy
            Rectangle {
                anchors.fill: parent
                color: "black"
            }
            CameraFrameView {
                objectName: "cameraView"
                anchors.fill: parent
                frame: ps.frame
            }
            Text {
                objectName: "scanHelp"
                anchors { top: parent.top; topMargin: 24; left: parent.left; right: parent.right
                          leftMargin: 16; rightMargin: 16 }
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: ps.label("11_5_scan_qr_code_invite_scanQrCode_helpText")
                color: "white"
                style: Text.Outline
                styleColor: "#80000000"
                font.pixelSize: 16
            }
            QrScannerOverlay {
                anchors.centerIn: parent
                width: 0.7 * parent.width
            }
            Text {
                objectName: "noCamera"
                visible: !ps.cameraAvailable
                anchors { bottom: parent.bottom; bottomMargin: 32; left: parent.left; right: parent.right
                          leftMargin: 16; rightMargin: 16 }
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "No camera is available on this device."
                color: "white"
                font.pixelSize: 15
            }
        }
        Rectangle {
            objectName: "scanBusyView"
            visible: ps.busy
            anchors.centerIn: parent
            width: 80
            height: 80
            radius: 40
            color: root.primaryColor
            Text {
                anchors.centerIn: parent
                text: "\u2713"
                color: "white"
                font.pixelSize: 40
            }
            BusyIndicator {
                anchors.centerIn: parent
                width: 80
                height: 80
                running: parent.visible
                palette.dark: "white"
            }
        }
    }
}
