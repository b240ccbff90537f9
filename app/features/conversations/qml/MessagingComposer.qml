import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Quorvel

// The panel at the bottom of a conversation: the message being replied to,
// the files staged for the next message, and the row of the attach button,
// the field and the send button. Enter sends; Shift+Enter and Alt+Enter
// break the line; while an input method composes, Enter is its own.
Column {
    id: composer

    property MessagingThreadViewState view
    property AppTheme theme
    property alias field: field
    readonly property MessagingComposerState composerState: cs
    readonly property color onSurface: theme ? theme.onSurface : "#191C1D"
    readonly property color muted: theme ? theme.onSurfaceVariant : "#42474E"
    readonly property color primary: theme ? theme.primary : "#0395CC"

    objectName: "messaging_composer"
    padding: 8
    spacing: 6

    MessagingComposerState {
        id: cs
        objectName: "messagingComposerState"
        page: composer.view ? composer.view.page : null
        onPickRequested: (remaining) => fileDialog.open()
        onFocusRequested: field.forceActiveFocus()
    }
    Component.onCompleted: if (composer.view) composer.view.attachComposer(cs)
    Connections {
        target: composer.view
        function onComposerFocusRequested() { field.forceActiveFocus() }
    }
    Timer {
        // After the first frame.
        interval: 0
        running: composer.view && composer.view.autofocus
        onTriggered: if (field.visible) field.forceActiveFocus()
    }

    FileDialog {
        id: fileDialog
        fileMode: FileDialog.OpenFiles
        currentFolder: StandardFolders.pictures
        nameFilters: ["Pictures and PDF files (*.jpg *.jpeg *.png *.webp *.pdf)"]
        onAccepted: cs.filesChosen(fileDialog.selectedFiles)
        onRejected: cs.filesChosen([])
    }

    MessagingMessageReplyQuote {
        objectName: "messaging_composer_reply"
        visible: composer.view && composer.view.replyTarget.id !== undefined
        width: composer.width - 16
        senderLabel: visible ? composer.view.replyTarget.senderLabel : ""
        excerpt: visible ? composer.view.replyTarget.excerpt : ""
        kind: visible ? composer.view.replyTarget.kind : "text"
        kindLabel: visible ? composer.view.replyTarget.kindLabel : ""
        accent: composer.primary
        textColour: composer.onSurface
        cancellable: true
        cancelTooltip: composer.view ? composer.view.texts["21_0_messaging_thread_replyCancel_label"] : ""
        deletedText: composer.view ? composer.view.texts["21_0_messaging_thread_deletedMessage_label"] : ""
        replyToText: composer.view ? composer.view.texts["21_0_messaging_thread_replyTo_label"] : "{}"
        onCancelled: composer.view.cancelReply()
    }

    Column {
        visible: cs.files.length > 0
        width: composer.width - 16
        spacing: 4
        ListView {
            objectName: "messaging_composer_strip"
            width: parent.width
            height: 72
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            model: cs.files
            delegate: Rectangle {
                id: tile
                required property var modelData
                objectName: "messaging_staged_" + modelData.localId
                width: 72; height: 72
                radius: 10
                clip: true
                color: composer.theme ? composer.theme.surface : "#FFFFFF"
                border.width: 1
                border.color: "#C4CCD4"
                Image {
                    id: picture
                    visible: tile.modelData.isImage && status !== Image.Error
                    anchors.fill: parent
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    sourceSize.width: 144
                    source: tile.modelData.isImage ? tile.modelData.source : ""
                }
                // A picture that does not decode.
                StyledText {
                    objectName: "messaging_staged_placeholder"
                    visible: tile.modelData.isImage && picture.status === Image.Error
                    anchors.centerIn: parent
                    font.pixelSize: 24
                    text: "\u{1F5BC}"
                }
                Column {
                    visible: !tile.modelData.isImage
                    anchors.centerIn: parent
                    width: parent.width - 8
                    KitIcon { name: "document"; size: 24; color: composer.primary; anchors.horizontalCenter: parent.horizontalCenter }
                    StyledText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        textStyle: TypeScale.labelSmall
                        text: tile.modelData.name
                    }
                    StyledText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        textStyle: TypeScale.labelSmall
                        color: composer.muted
                        text: tile.modelData.sizeLabel
                    }
                }
                Button {
                    objectName: "messaging_staged_remove_" + tile.modelData.localId
                    anchors.right: parent.right; anchors.top: parent.top
                    width: 24; height: 24
                    flat: true
                    focusPolicy: Qt.NoFocus
                    Accessible.name: composer.view ? composer.view.texts["21_0_messaging_thread_attachment_remove_label"] : ""
                    background: Rectangle { radius: 12; color: Qt.rgba(0, 0, 0, 0.55) }
                    contentItem: KitIcon { name: "close"; size: 14; color: "white" }
                    onClicked: cs.removeStaged(tile.modelData.localId)
                }
            }
        }
        StyledText {
            textStyle: TypeScale.labelSmall
            color: composer.muted
            text: cs.countLabel
        }
    }

    Rectangle {
        width: composer.width - 16
        height: Math.max(48, field.height + 8)
        radius: 24
        // On the dark page the surface would not stand out: the field takes
        // the surface variant there.
        color: !composer.theme ? "#FFFFFF" : composer.theme.dark ? composer.theme.surfaceVariant : composer.theme.surface

        Button {
            id: attach
            objectName: "messaging_composer_attach"
            x: 2
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 2
            width: 44; height: 44
            flat: true
            focusPolicy: Qt.NoFocus
            enabled: !cs.picking
            ToolTip.text: composer.view ? composer.view.texts["21_0_messaging_thread_attach_label"] : ""
            contentItem: Text {
                text: "\u{1F4CE}"; font.pixelSize: 18
                horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
                opacity: attach.enabled ? 1 : 0.4
            }
            onClicked: cs.attach()
        }
        ScrollView {
            id: fieldScroll
            anchors.left: attach.right
            anchors.right: send.left
            anchors.verticalCenter: parent.verticalCenter
            height: Math.min(field.implicitHeight, 4 * field.font.pixelSize * 1.45 + field.topPadding + field.bottomPadding)
            TextArea {
                id: field
                objectName: "messaging_composer_field"
                placeholderText: composer.view ? composer.view.texts["21_0_messaging_thread_composer_hint"] : ""
                wrapMode: TextEdit.Wrap
                background: null
                focus: false
                inputMethodHints: Qt.ImhNone
                // Typing writes the composer's text; only a text set from
                // outside (clearing after a send, a restore) is written back,
                // never during the field's own key handling.
                onTextChanged: if (cs.text !== text) cs.text = text
                Component.onCompleted: text = cs.text
                Connections {
                    target: cs
                    function onTextChanged() { if (field.text !== cs.text) field.text = cs.text }
                }
                Keys.onPressed: (event) => {
                    if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter) return
                    if (field.inputMethodComposing) return
                    if (event.modifiers & (Qt.ShiftModifier | Qt.AltModifier)) {
                        // A line break, whichever of the two is held.
                        field.remove(field.selectionStart, field.selectionEnd)
                        field.insert(field.cursorPosition, "\n")
                        event.accepted = true
                        return
                    }
                    event.accepted = true
                    if (cs.canSend) cs.send()
                }
            }
        }
        Button {
            id: send
            objectName: "messaging_composer_send"
            anchors.right: parent.right
            anchors.rightMargin: 2
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 2
            width: 44; height: 44
            flat: true
            focusPolicy: Qt.NoFocus
            enabled: cs.canSend
            ToolTip.text: composer.view ? composer.view.texts["21_0_messaging_thread_send_label"] : ""
            contentItem: Text {
                text: "\u27A4"; font.pixelSize: 18
                color: send.enabled ? composer.primary : composer.muted
                horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
            }
            onClicked: cs.send()
        }
    }
}
