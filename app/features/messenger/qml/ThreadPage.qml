import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Quorvel

// One thread of the older messenger: the other participants' names, the
// messages (newest at the bottom) and the composer with its attachments.
Rectangle {
    id: root

    property string routeName
    property AppTheme theme
    property var scope: typeof shellScope !== "undefined" ? shellScope : null
    readonly property color onSurface: root.theme ? root.theme.onSurface : "#191C1D"
    readonly property color muted: root.theme ? root.theme.onSurfaceVariant : "#42474E"
    readonly property color primary: root.theme ? root.theme.primary : "#0395CC"
    readonly property color tertiary: "#006A60"  // the theme's tertiary colour
    readonly property bool wide: root.width >= 840

    objectName: "page:ThreadRoute"
    color: root.theme ? root.theme.pageBackground : "#EEF1F2"

    readonly property ThreadPageState pageState: ThreadPageState { id: ps; page: root }

    Connections {
        target: ps
        function onFocusComposer() { field.forceActiveFocus() }
    }

    SheetFrame {
        id: frame
        anchors.fill: parent
        onCloseRequested: ps.leave()

        Rectangle {
            id: appBar
            objectName: "threadAppBar"
            anchors.left: parent.left
            anchors.right: parent.right
            height: 56
            color: root.color

            Button {
                id: leading
                objectName: ps.isBackButton ? "threadBack" : "threadClose"
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                width: 48; height: 48
                flat: true
                focusPolicy: Qt.NoFocus
                contentItem: KitIcon { name: ps.isBackButton ? "arrowLeft" : "close"; size: 24; color: root.onSurface }
                onClicked: ps.leave()
            }
            Button {
                objectName: "threadSettings"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                width: 48; height: 48
                flat: true
                focusPolicy: Qt.NoFocus
                contentItem: Text {
                    text: "\u24D8"; font.pixelSize: 22; color: root.onSurface
                    horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
                }
                onClicked: ps.openSettings()
            }
        }

        Item {
            id: body
            anchors.top: appBar.bottom
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 764)

            BusyIndicator {
                objectName: "threadLoading"
                anchors.centerIn: parent
                visible: ps.loading
                running: visible
            }
            StyledText {
                objectName: "threadError"
                anchors.centerIn: parent
                visible: ps.errorText !== ""
                text: ps.errorText
                color: root.muted
            }

            Column {
                id: top
                visible: !ps.loading && ps.errorText === ""
                width: parent.width
                StyledText {
                    objectName: "threadHeader"
                    leftPadding: 22
                    topPadding: root.wide ? 16 : 0
                    bottomPadding: 8
                    width: parent.width
                    elide: Text.ElideRight
                    textStyle: TypeScale.titleMedium
                    color: root.onSurface
                    text: ps.header
                    TapHandler { onTapped: ps.openSettings() }
                }
            }

            Loader {
                id: listLoader
                objectName: "threadListLoader"
                anchors.top: top.bottom
                anchors.bottom: composer.top
                width: parent.width
                active: !ps.loading && ps.errorText === "" && ps.threadExists
                sourceComponent: MessengerMessageList {
                    threadId: ps.threadId
                    memberIds: ps.memberIds
                    others: ps.others
                    page: root
                    theme: root.theme
                    scope: root.scope
                }
            }

            // The writing area, raised above the on-screen keyboard.
            Column {
                id: composer
                objectName: "threadComposer"
                visible: !ps.loading && ps.errorText === ""
                anchors.bottom: parent.bottom
                anchors.bottomMargin: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
                width: parent.width
                padding: 16
                spacing: 8

                MessengerComposerState {
                    id: cs
                    objectName: "composerState"
                    page: root
                    threadId: ps.threadId
                    isChatWithSupport: ps.isChatWithSupport
                    onPickRequested: fileDialog.open()
                    onStripToEnd: Qt.callLater(() => strip.positionViewAtEnd())
                }
                FileDialog {
                    id: fileDialog
                    fileMode: FileDialog.OpenFiles
                    nameFilters: ["Pictures and PDF files (*.jpg *.jpeg *.png *.heic *.webp *.pdf)"]
                    onAccepted: cs.filesChosen(fileDialog.selectedFiles)
                    onRejected: cs.pickCancelled()
                }

                Rectangle {
                    width: composer.width - 32
                    height: Math.max(56, field.implicitHeight + 16)
                    radius: 28
                    color: root.theme ? root.theme.surface : "#FFFFFF"

                    Button {
                        id: attach
                        objectName: "composerAttach"
                        x: 4
                        anchors.verticalCenter: parent.verticalCenter
                        width: 48; height: 48
                        flat: true
                        focusPolicy: Qt.NoFocus
                        text: "+"
                        font.pixelSize: 24
                        onClicked: cs.attach()
                    }
                    TextArea {
                        id: field
                        objectName: "composerField"
                        anchors.left: attach.right
                        anchors.right: sendButton.left
                        anchors.verticalCenter: parent.verticalCenter
                        placeholderText: cs.placeholder
                        wrapMode: TextEdit.Wrap
                        enabled: !cs.sending
                        background: null
                        // One to four lines.
                        height: Math.min(implicitHeight, 4 * font.pixelSize * 1.4 + topPadding + bottomPadding)
                        text: cs.text
                        onTextChanged: if (cs.text !== text) cs.text = text
                    }
                    Button {
                        id: sendButton
                        objectName: "composerSend"
                        anchors.right: parent.right
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        width: 48; height: 48
                        flat: true
                        focusPolicy: Qt.NoFocus
                        enabled: cs.canSend
                        contentItem: Text {
                            text: "\u27A4"; font.pixelSize: 16
                            color: sendButton.enabled ? root.primary : root.muted
                            horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: cs.send()
                    }
                }

                ListView {
                    id: strip
                    objectName: "composerStrip"
                    visible: cs.files.length > 0
                    width: composer.width - 32
                    height: visible ? 136 : 0
                    orientation: ListView.Horizontal
                    spacing: 8
                    clip: true
                    model: cs.files
                    ScrollBar.horizontal: ScrollBar {}
                    delegate: Rectangle {
                        id: tile
                        required property var modelData
                        required property int index
                        objectName: "composerTile:" + modelData.name
                        width: 120; height: 120
                        radius: 16
                        clip: true
                        color: root.theme ? root.theme.surface : "#FFFFFF"

                        Image {
                            visible: !tile.modelData.isPdf
                            anchors.fill: parent
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                            sourceSize.width: 240
                            source: tile.modelData.isPdf ? "" : "file://" + tile.modelData.path
                        }
                        Column {
                            visible: tile.modelData.isPdf
                            anchors.centerIn: parent
                            width: parent.width - 16
                            spacing: 4
                            KitIcon { name: "document"; size: 32; color: root.primary; anchors.horizontalCenter: parent.horizontalCenter }
                            StyledText {
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight
                                textStyle: TypeScale.bodySmall
                                text: tile.modelData.name
                            }
                            StyledText {
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                textStyle: TypeScale.labelSmall
                                color: root.muted
                                text: tile.modelData.sizeLabel
                            }
                        }
                        ProgressBar {
                            objectName: "composerTileProgress"
                            anchors.left: parent.left; anchors.right: parent.right
                            anchors.bottom: parent.bottom; anchors.margins: 8
                            from: 0; to: 1
                            value: Math.max(0, tile.modelData.progress)
                            visible: tile.modelData.progress >= 0 && tile.modelData.progress < 1
                        }
                        Button {
                            objectName: "composerTileRemove"
                            anchors.right: parent.right; anchors.top: parent.top
                            width: 32; height: 32
                            flat: true
                            focusPolicy: Qt.NoFocus
                            contentItem: KitIcon { name: "close"; size: 18; color: root.onSurface }
                            onClicked: cs.removeAttachment(tile.index)
                        }
                    }
                }
            }
        }

        // The pickers' backdrop: it covers the page and keeps it.
        Rectangle {
            objectName: "threadBackdrop"
            anchors.fill: parent
            visible: ps.backdrop
            color: Qt.rgba(0, 0, 0, 0.69)
            BusyIndicator { anchors.centerIn: parent; running: parent.visible }
            MouseArea { anchors.fill: parent }
        }
    }

    MouseArea {
        z: -1
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: ps.leave()
    }

    // Escape, the back key and the mouse's back button leave the page, also
    // when the keyboard focus is elsewhere in the window.
    Shortcut {
        sequences: ["Escape", StandardKey.Back, "Back"]
        enabled: root.visible && ps.dialogKind === "" && cs.dialogKind === ""
        onActivated: ps.leave()
    }
}
