import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Quorvel

// Compose, step 2: the post's type, its text and its media.
Item {
    id: root

    property string routeName
    property AppTheme theme
    property var maxFileSize
    readonly property var texts: vm.texts

    objectName: "page:PostCreateStep2Route"

    PostCreateStep2State { id: vm; page: root }

    Connections {
        target: vm
        function onFilesRequested(nameFilters, multiple) {
            fileDialog.nameFilters = nameFilters
            fileDialog.fileMode = multiple ? FileDialog.OpenFiles : FileDialog.OpenFile
            fileDialog.open()
        }
        function onScrollToEndRequested() { strip.positionViewAtEnd() }
    }
    FileDialog {
        id: fileDialog
        currentFolder: vm.startFolder
        onAccepted: vm.chooseFiles(fileDialog.selectedFiles)
        onRejected: vm.chooseFiles([])
    }

    PostCreateStepFrame {
        anchors.fill: parent
        focus: true
        pageState: vm
        theme: root.theme
        busy: vm.busy
        stepLabel: root.texts["4_1_common_labels_and_buttons_common_step2_3"]
        nextLabel: root.texts["4_1_common_labels_and_buttons_common_next_buttonText"]
        nextEnabled: vm.canContinue
        onPreviousPressed: vm.goBack()
        onNextPressed: vm.next()

        Column {
            width: parent.width
            spacing: 12
            Text {
                objectName: "typeTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: vm.typeTitle
                font.pixelSize: 22
                color: root.theme ? root.theme.onSurface : "black"
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: vm.typeHelpText
                color: root.theme ? root.theme.onSurfaceVariant : "#40484C"
            }
            Text {
                text: root.texts["5_0_share_and_edit_posts_textInput_label"]
                color: root.theme ? root.theme.primary : "#00677F"
                font.pixelSize: 12
            }
            Rectangle {
                width: parent.width
                height: Math.min(Math.max(textArea.implicitHeight, 48), 8 * 22 + 16)
                radius: 4
                border.width: 2
                border.color: root.theme ? root.theme.primary : "#00677F"
                color: "transparent"
                ScrollView {
                    anchors.fill: parent
                    anchors.margins: 2
                    TextArea {
                        id: textArea
                        objectName: "bodyField"
                        wrapMode: TextEdit.Wrap
                        background: null
                        font.pixelSize: 16
                        Component.onCompleted: textArea.text = vm.initialText
                        onTextChanged: vm.setText(textArea.text)
                    }
                }
            }
            Row {
                spacing: 8
                Button { objectName: "imageButton"; text: "\uD83D\uDDBC"; font.pixelSize: 20; onClicked: vm.pickImages() }
                Button { objectName: "videoButton"; text: "\uD83C\uDFAC"; font.pixelSize: 20; onClicked: vm.pickVideo() }
                Button { objectName: "fileButton"; text: "\uD83D\uDCC4"; font.pixelSize: 20; onClicked: vm.pickPdfFiles() }
            }
            Text {
                objectName: "addMediaHelp"
                visible: vm.media.length === 0
                width: parent.width
                wrapMode: Text.WordWrap
                text: root.texts["5_0_share_and_edit_posts_addMedia_helpText"]
                color: root.theme ? root.theme.onSurfaceVariant : "#40484C"
            }
            ListView {
                id: strip
                objectName: "mediaStrip"
                readonly property int perView: Math.max(Math.floor(width / 200), 2)
                visible: vm.media.length > 0
                width: parent.width
                height: visible ? width / perView : 0
                orientation: ListView.Horizontal
                spacing: 8
                clip: true
                model: vm.media
                delegate: Rectangle {
                    id: tile
                    required property var modelData
                    required property int index
                    objectName: "medium:" + tile.index
                    width: (strip.width - 16) / strip.perView
                    height: strip.height
                    radius: 16
                    clip: true
                    color: root.theme ? root.theme.surface : "#F8FAFA"
                    Image {
                        anchors.fill: parent
                        visible: tile.modelData.type !== "file"
                        source: tile.modelData.type !== "file" ? tile.modelData.source : ""
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                    }
                    Column {
                        visible: tile.modelData.type === "file"
                        anchors.centerIn: parent
                        width: parent.width - 16
                        Text { text: "PDF"; font.pixelSize: 28; color: "#B3261E"; anchors.horizontalCenter: parent.horizontalCenter }
                        Text { color: palette.windowText; width: parent.width; text: tile.modelData.name; elide: Text.ElideRight; horizontalAlignment: Text.AlignHCenter }
                        Text { width: parent.width; text: tile.modelData.sizeText; elide: Text.ElideRight; horizontalAlignment: Text.AlignHCenter; color: palette.placeholderText }
                    }
                    ToolButton {
                        objectName: "removeMedium"
                        visible: tile.width >= (tile.modelData.type === "file" ? 68 : 48)
                        anchors { top: parent.top; right: parent.right }
                        text: "\u2297"
                        font.pixelSize: 22
                        palette.buttonText: tile.modelData.type === "video" ? "white" : "black"
                        onClicked: vm.removeMedium(tile.index)
                    }
                }
            }
        }
    }
}
