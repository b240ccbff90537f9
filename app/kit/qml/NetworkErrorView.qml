import QtQuick
import QtQuick.Controls
import Quorvel

// A network failure with a retry button; the texts come translated.
Item {
    id: view

    property string message
    property string retryLabel
    property KitColors colors: KitColors {}
    signal retry()

    implicitWidth: column.implicitWidth + 64
    implicitHeight: column.implicitHeight + 64

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(implicitWidth, view.width - 64)
        spacing: 16
        KitIcon { name: "network"; size: 48; color: view.colors.outline; anchors.horizontalCenter: parent.horizontalCenter }
        StyledText {
            objectName: "networkErrorMessage"
            textStyle: TypeScale.bodyMedium
            width: parent.width
            text: view.message
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Button {
            objectName: "networkErrorRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: view.retryLabel
            onClicked: view.retry()
        }
    }
}
