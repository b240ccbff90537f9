import QtQuick
import QtQuick.Controls
import Quorvel

// An announcement: icon, title, text, and the buttons aligned to the end.
DialogSurface {
    id: dialog

    required property DialogState dialogState

    objectName: "infoDialog"

    Item {
        width: parent.width
        height: Math.max(iconImage.height, iconGlyph.height)
        Image {
            id: iconImage
            anchors.horizontalCenter: parent.horizontalCenter
            visible: dialog.dialogState.iconSource.toString() !== ""
            source: dialog.dialogState.iconSource
            height: visible ? implicitHeight : 0
        }
        KitIcon {
            id: iconGlyph
            objectName: "infoDialogIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !iconImage.visible && dialog.dialogState.iconName !== ""
            name: dialog.dialogState.iconName
            size: visible ? 32 : 0
            color: dialog.colors.primary
        }
    }
    Item { width: 1; height: 16 }
    StyledText {
        objectName: "infoDialogTitle"
        textStyle: TypeScale.headlineSmall
        width: parent.width
        text: dialog.dialogState.title
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: dialog.colors.textOnSurface
    }
    Item { width: 1; height: 16 }
    StyledText {
        objectName: "infoDialogText"
        textStyle: TypeScale.bodyMedium
        width: parent.width
        text: dialog.dialogState.text
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: dialog.colors.textOnSurfaceVariant
    }
    Item { width: 1; height: 24 }
    Row {
        anchors.right: parent.right
        spacing: 8
        Button {
            objectName: "infoDialogSecondary"
            visible: dialog.dialogState.showSecondary
            flat: true
            contentItem: StyledText {
                textStyle: TypeScale.labelLarge
                text: dialog.dialogState.secondaryLabel
                color: dialog.colors.primary
                weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: dialog.dialogState.pressSecondary()
        }
        Button {
            objectName: "infoDialogPrimary"
            contentItem: StyledText {
                textStyle: TypeScale.labelLarge
                text: dialog.dialogState.primaryLabel
                color: dialog.colors.textOnPrimary
                weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                implicitHeight: 40
                implicitWidth: 64
                radius: 20
                color: dialog.colors.primary
            }
            onClicked: dialog.dialogState.pressPrimary()
        }
    }
}
