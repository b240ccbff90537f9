import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Quorvel

// Editing a post: its type, channel, text and media. Update stores the
// change for the upload; leaving with changes asks first.
Item {
    id: root

    property string routeName
    property AppTheme theme
    property var maxFileSize
    property var scope: typeof shellScope !== "undefined" ? shellScope : null
    readonly property var texts: vm.texts
    property bool filled: false

    objectName: "page:PostStoryEditRoute"
    focus: true

    PostStoryEditState { id: vm; page: root }

    // The text field is filled once, when the post is known.
    function fill() {
        if (root.filled || !vm.ready)
            return
        root.filled = true
        textArea.text = vm.initialText
        textArea.cursorPosition = textArea.length
    }
    Component.onCompleted: root.fill()

    // The icon of each type (the type sheet shows the same).
    function glyph(type) {
        return ({ prayer: "\uD83D\uDE4F", praise: "\uD83D\uDE4C", obedience: "\uD83E\uDD7E", salvation: "\u271D",
                  baptism: "\uD83C\uDF0A", post: "\uD83D\uDDE8" })[type] ?? ""
    }


    Connections {
        target: vm
        function onChanged() { root.fill() }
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

    Keys.onPressed: (event) => {
        if ((event.key === Qt.Key_Escape && event.modifiers === Qt.NoModifier) || event.key === Qt.Key_Back) {
            event.accepted = true
            vm.back()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: root.theme ? root.theme.pageBackground : "#F8FAFA"
        // A tap outside the text field puts the keyboard away.
        MouseArea { anchors.fill: parent; onClicked: vm.clearFocus() }
    }

    Item {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 56
        ToolButton {
            id: closeButton
            objectName: "closeButton"
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            contentItem: KitIcon { name: "close"; size: 24; color: root.theme ? root.theme.onSurface : "black" }
            onClicked: vm.back()
        }
        Text {
            objectName: "typeTitle"
            anchors { left: closeButton.right; leftMargin: 8; right: typeButton.left; verticalCenter: parent.verticalCenter }
            text: vm.typeTitle
            elide: Text.ElideRight
            font.pixelSize: 20
            color: root.theme ? root.theme.onSurface : "black"
        }
        ToolButton {
            id: typeButton
            objectName: "typeButton"
            anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            text: root.glyph(vm.type)
            font.pixelSize: 22
            onClicked: root.openTypeSheet()
        }
    }

    Flickable {
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom }
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 16
            y: 8
            width: parent.width - 32
            spacing: 12

            ItemDelegate {
                objectName: "channelRow"
                width: parent.width
                height: 56
                onClicked: vm.chooseChannel()
                contentItem: Row {
                    spacing: 12
                    UserAvatar {
                        width: 40; height: 40
                        radius: 20
                        anchors.verticalCenter: parent.verticalCenter
                        imageSource: vm.channelImageId !== "" ? "image://authorized/image/" + vm.channelImageId + "?width=80" : ""
                        name: vm.channelInitial
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            objectName: "channelPrivacy"
                            text: vm.channelPrivacyText
                            font.pixelSize: 12
                            color: root.theme ? root.theme.onSurfaceVariant : "#40484C"
                        }
                        Text {
                            objectName: "channelName"
                            text: vm.channelName
                            font.pixelSize: 16
                            color: root.theme ? root.theme.onSurface : "black"
                        }
                    }
                }
            }

            Text {
                text: root.texts["5_1_select_channel_compose_post_share_postFrame_label"] ?? ""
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
                        placeholderText: vm.typeHelpText
                        onTextChanged: if (root.filled) vm.setText(textArea.text)
                    }
                }
            }

            Item {
                width: parent.width
                height: 48
                Row {
                    spacing: 8
                    anchors.verticalCenter: parent.verticalCenter
                    Button { objectName: "imageButton"; text: "\uD83D\uDDBC"; font.pixelSize: 20; onClicked: root.openMediaSheet() }
                    Button { objectName: "videoButton"; text: "\uD83C\uDFAC"; font.pixelSize: 20; onClicked: vm.pickVideo() }
                    Button { objectName: "fileButton"; text: "\uD83D\uDCC4"; font.pixelSize: 20; onClicked: vm.pickPdfFiles() }
                }
                Button {
                    objectName: "updateButton"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    highlighted: true
                    enabled: vm.updateEnabled
                    text: root.texts["4_1_common_labels_and_buttons_common_update_buttonText"] ?? ""
                    onClicked: vm.update()
                }
            }

            ListView {
                id: strip
                objectName: "mediaStrip"
                readonly property int perView: Math.max(Math.floor(width / 200), 2)
                visible: vm.media.length > 0
                width: parent.width
                height: visible ? (width - 16) / perView : 0
                orientation: ListView.Horizontal
                spacing: 8
                clip: true
                model: vm.media
                delegate: Rectangle {
                    id: tile
                    required property var modelData
                    required property int index
                    readonly property string type: modelData.type
                    readonly property bool kept: modelData.source === "remaining"
                    objectName: "medium:" + tile.index
                    width: (strip.width - 16) / strip.perView
                    height: strip.height
                    radius: 16
                    clip: true
                    color: root.theme ? root.theme.surface : "#EEF1F3"

                    AuthorizedImage {
                        anchors.fill: parent
                        visible: tile.kept && tile.type === "image"
                        imageId: visible ? (tile.modelData.imageId ?? "") : ""
                        blurHash: tile.modelData.blurHash ?? ""
                        requestWidth: 400
                    }
                    BlurHashImage {
                        anchors.fill: parent
                        visible: tile.kept && tile.type === "video"
                        hash: tile.modelData.blurHash ?? ""
                    }
                    Image {
                        anchors.fill: parent
                        visible: !tile.kept && tile.type !== "file"
                        source: visible ? tile.modelData.picture : ""
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                    }
                    KitIcon {
                        anchors.centerIn: parent
                        visible: tile.type === "video"
                        name: "play"
                        size: 36
                        color: "white"
                    }
                    Column {
                        visible: tile.type === "file"
                        anchors.centerIn: parent
                        width: parent.width - 16
                        KitIcon { name: "document"; size: 28; color: "#B3261E"; anchors.horizontalCenter: parent.horizontalCenter }
                        Text { color: palette.windowText; width: parent.width; text: tile.modelData.name ?? ""; elide: Text.ElideRight; maximumLineCount: 1; horizontalAlignment: Text.AlignHCenter }
                        Text { width: parent.width; text: tile.modelData.sizeText ?? ""; elide: Text.ElideRight; maximumLineCount: 1; horizontalAlignment: Text.AlignHCenter; color: palette.placeholderText }
                    }
                    ToolButton {
                        objectName: "removeMedium"
                        visible: tile.width >= (tile.type === "file" ? 68 : 48)
                        anchors { top: parent.top; right: parent.right }
                        text: "\u2297"
                        font.pixelSize: 22
                        palette.buttonText: tile.type === "file" ? "black" : "white"
                        onClicked: tile.kept ? vm.removeRemaining(tile.modelData.index) : vm.removeNew(tile.modelData.index)
                    }
                }
            }
        }
    }

    // The type picker in the app's bottom sheet, the current type marked.
    function openTypeSheet() {
        if (root.scope && root.scope.sheets)
            root.scope.sheets.openAppBottomSheet(typeSheet, { texts: root.texts, current: vm.type })
    }
    Component {
        id: typeSheet
        PostTypeSelectSheet {
            id: select
            onChosen: (type) => {
                if (select.sheet && select.sheet.close)
                    select.sheet.close()
                vm.chooseType(type)
            }
        }
    }

    // The media sheet: its gallery entry closes it and opens the picture picker.
    function openMediaSheet() {
        if (root.scope && root.scope.sheets)
            root.scope.sheets.openAppBottomSheet(mediaSheet, {
                galleryLabel: root.texts["4_1_common_labels_and_buttons_common_viewGallery_menuItem"] ?? "",
                theme: root.theme })
    }
    Component {
        id: mediaSheet
        MediaMenuSheet {
            id: media
            onGalleryChosen: {
                if (media.sheet && media.sheet.close)
                    media.sheet.close()
                vm.pickImages()
            }
        }
    }

    // The busy backdrop of the pickers and of Update: it covers the page and keeps it.
    Rectangle {
        objectName: "busyBackdrop"
        anchors.fill: parent
        visible: vm.busy
        color: Qt.rgba(0, 0, 0, 0.69)
        MouseArea { anchors.fill: parent; hoverEnabled: true }
        BusyIndicator { anchors.centerIn: parent; running: vm.busy }
    }
}
