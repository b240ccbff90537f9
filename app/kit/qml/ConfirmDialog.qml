import QtQuick
import QtQuick.Controls
import Quorvel

// A question with a cancel and a confirm button; the colours of the two labels
// tell whether the confirmed action is destructive.
DialogSurface {
    id: dialog

    required property DialogState dialogState

    objectName: "confirmDialog"

    StyledText {
        objectName: "confirmDialogTitle"
        textStyle: TypeScale.headlineSmall
        width: parent.width
        text: dialog.dialogState.title
        wrapMode: Text.Wrap
        color: dialog.colors.textOnSurface
    }
    Item { width: 1; height: 16 }
    StyledText {
        objectName: "confirmDialogText"
        textStyle: TypeScale.bodyMedium
        width: parent.width
        text: dialog.dialogState.text
        wrapMode: Text.Wrap
        color: dialog.colors.textOnSurfaceVariant
    }
    Item { width: 1; height: 24 }
    Row {
        anchors.right: parent.right
        spacing: 8
        Button {
            objectName: "confirmDialogCancel"
            flat: true
            contentItem: StyledText {
                objectName: "confirmDialogCancelLabel"
                textStyle: TypeScale.labelLarge
                text: dialog.dialogState.cancelLabel
                color: dialog.dialogState.destructive ? dialog.colors.primary : dialog.colors.textOnSurfaceVariant
                weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: dialog.dialogState.pressCancel()
        }
        Button {
            objectName: "confirmDialogConfirm"
            flat: true
            contentItem: StyledText {
                objectName: "confirmDialogConfirmLabel"
                textStyle: TypeScale.labelLarge
                text: dialog.dialogState.confirmLabel
                color: dialog.dialogState.destructive ? dialog.colors.error : dialog.colors.primary
                weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: dialog.dialogState.pressConfirm()
        }
    }
}
