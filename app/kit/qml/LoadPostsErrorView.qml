import QtQuick
import QtQuick.Controls
import Quorvel

// Posts that could not be loaded, with a try-again button. Its texts are fixed.
Item {
    id: view

    property KitColors colors: KitColors {}
    signal retry()

    implicitWidth: column.implicitWidth + 48
    implicitHeight: column.implicitHeight + 64

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(implicitWidth, view.width - 48)
        KitIcon { name: "wifiOff"; size: 56; color: view.colors.primary; anchors.horizontalCenter: parent.horizontalCenter }
        Item { width: 1; height: 12 }
        StyledText {
            textStyle: TypeScale.bodyLarge
            width: parent.width
            text: "Couldn't load posts"
            horizontalAlignment: Text.AlignHCenter
            weight: Font.DemiBold
        }
        Item { width: 1; height: 8 }
        StyledText {
            textStyle: TypeScale.bodyMedium
            width: parent.width
            text: "You may be offline. Check your internet connection and try again."
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 16 }
        Button {
            objectName: "loadPostsRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Try again"
            icon.source: ""
            onClicked: view.retry()
        }
    }
}
