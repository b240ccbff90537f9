import QtQuick
import QtQuick.Dialogs
import Quorvel

// The platform's dialog for one image file, opened in the pictures folder
// whenever the picker asks, and answering it with the chosen file or a cancel.
FileDialog {
    id: dialog

    property ImageFilePicker picker

    objectName: "imagePicker"
    title: "Choose an image"
    fileMode: FileDialog.OpenFile
    currentFolder: StandardFolders.pictures
    nameFilters: ["Images (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"]
    onAccepted: if (dialog.picker) dialog.picker.chosen(dialog.selectedFile)
    onRejected: if (dialog.picker) dialog.picker.cancelled()

    property Connections requests: Connections {
        target: dialog.picker
        function onRequested() { dialog.open() }
    }
}
