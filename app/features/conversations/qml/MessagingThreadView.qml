import QtQuick
import QtQuick.Controls
import Quorvel

// One conversation: the header with its title, its disappearing-messages
// badge, who is here (or the state of the link) and the settings button;
// the messages, newest at the bottom; the typing line; the composer. Shown
// as the page of a conversation on narrow windows and in the inbox's second
// pane on wide ones (`embedded`).
Rectangle {
    id: root

    property string threadId
    property bool focusComposer: false
    property bool embedded: false
    property AppTheme theme
    property var scope: typeof shellScope !== "undefined" ? shellScope : null
    readonly property MessagingThreadViewState viewState: vs
    readonly property color onSurface: theme ? theme.onSurface : "#191C1D"
    readonly property color muted: theme ? theme.onSurfaceVariant : "#42474E"
    readonly property color primary: theme ? theme.primary : "#0395CC"

    objectName: "messagingThreadView"
    color: theme ? theme.pageBackground : "#EEF1F2"

    MessagingThreadViewState {
        id: vs
        objectName: "messagingThreadViewState"
        page: root
        threadId: root.threadId
        embedded: root.embedded
        focusComposer: root.focusComposer
        mediaWidth: Math.min(280, (root.Window.window ? root.Window.window.width : root.width) * 0.75)
        onScrollToNewest: toNewest.restart()
    }

    NumberAnimation {
        id: toNewest
        target: list
        property: "contentY"
        duration: 250
        easing.type: Easing.OutCubic
        to: list.originY + list.contentHeight - list.height
    }
    NumberAnimation {
        id: toRow
        target: list
        property: "contentY"
        duration: 220
        easing.type: Easing.OutCubic
        // The rows on the way are laid out as the list scrolls past them,
        // and their real heights can move the row from where the jump
        // aimed: once there, a row still out of view is put in view.
        property string messageId
        onFinished: {
            const i = vs.indexOf(messageId)
            if (i < 0)
                return
            const item = list.itemAtIndex(i)
            if (!item || item.y + item.height <= list.contentY || item.y >= list.contentY + list.height)
                list.positionViewAtIndex(i, ListView.Center)
        }
    }

    // A replied message older than the cached messages shown: the jump
    // waits for the rest of them.
    property string pendingJump
    Connections {
        target: list
        function onCountChanged() {
            if (root.pendingJump === "" || vs.indexOf(root.pendingJump) < 0)
                return
            const id = root.pendingJump
            root.pendingJump = ""
            Qt.callLater(() => root.jumpTo(id))
        }
    }

    // The replied message: into view (35 % from the top), then highlighted.
    function jumpTo(messageId) {
        const i = vs.indexOf(messageId)
        if (i < 0 && !vs.allMessagesShown()) {
            root.pendingJump = messageId
            vs.showAllMessages()
            return
        }
        if (i >= 0) {
            const from = list.contentY
            list.positionViewAtIndex(i, ListView.Center)
            const item = list.itemAtIndex(i)
            let target = list.contentY
            if (item) target = item.y - list.height * 0.35
            list.contentY = from
            toRow.to = Math.max(list.originY, Math.min(target, list.originY + list.contentHeight - list.height))
            toRow.messageId = messageId
            toRow.restart()
        }
        vs.highlight(messageId)
    }

    function openMenu(messageId) {
        const entries = vs.menuEntries(messageId)
        if (entries.length === 0 || !root.scope) return
        root.scope.sheets.openAppBottomSheet(menuComponent, { messageId: messageId, entries: entries })
    }
    function openFailed(messageId) {
        if (root.scope) root.scope.sheets.openAppBottomSheet(failedComponent, { messageId: messageId })
    }
    function openEdit(messageId) {
        if (root.scope) root.scope.sheets.openAppBottomSheet(editComponent, { messageId: messageId, text: vs.textOf(messageId) })
    }
    function openInfo(messageId) {
        if (root.scope) root.scope.sheets.openDraggableSheet(infoComponent, { messageId: messageId })
    }

    ClipboardAction {
        id: clipboard
        snackBars: vs.snackBars
        sheets: root.scope ? root.scope.sheets : null
    }

    Component {
        id: menuComponent
        MessagingMessageMenu {
            view: vs
            theme: root.theme
            onChosen: (key, messageId) => {
                if (key === "reply") vs.startReply(messageId)
                else if (key === "copy") clipboard.copyTextToClipboard(vs.textOf(messageId), vs.texts["4_1_common_labels_and_buttons_common_textCopied_snackBar"], false)
                else if (key === "info") root.openInfo(messageId)
                else if (key === "edit") root.openEdit(messageId)
                else if (key === "delete") vs.confirmDelete(messageId)
            }
        }
    }
    Component {
        id: failedComponent
        MessagingMessageFailedSheet {
            view: vs
            theme: root.theme
            onCopyChosen: (messageId) => clipboard.copyTextToClipboard(vs.textOf(messageId), vs.texts["4_1_common_labels_and_buttons_common_textCopied_snackBar"], false)
        }
    }
    Component {
        id: editComponent
        MessagingMessageEditSheet { view: vs; theme: root.theme }
    }
    Component {
        id: infoComponent
        MessagingMessageInfoSheet { view: vs; theme: root.theme }
    }

    Rectangle {
        id: appBar
        objectName: "messagingThreadAppBar"
        width: parent.width
        height: 60
        color: root.color

        Button {
            id: backButton
            objectName: "messagingThreadBack"
            visible: !root.embedded
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            width: visible ? 48 : 0; height: 48
            flat: true
            focusPolicy: Qt.NoFocus
            contentItem: KitIcon { name: "arrowLeft"; size: 24; color: root.onSurface }
            onClicked: vs.back()
        }
        Column {
            anchors.left: backButton.right
            anchors.leftMargin: root.embedded ? 16 : 4
            anchors.right: settingsButton.left
            anchors.verticalCenter: parent.verticalCenter
            Row {
                width: parent.width
                spacing: 6
                StyledText {
                    id: titleText
                    objectName: "messagingThreadTitle"
                    width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 6 : 0))
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textStyle: TypeScale.titleMedium
                    color: root.onSurface
                    text: vs.title
                }
                StyledText {
                    id: badge
                    objectName: "messaging_countdown_icon"
                    visible: vs.countdown > 0
                    anchors.verticalCenter: titleText.verticalCenter
                    font.pixelSize: 16
                    color: root.muted
                    text: "\u23F1"
                    Accessible.name: vs.texts["21_0_messaging_countdown_thread_semantics_label"].replace("{}", vs.countdownLabel)
                }
            }
            StyledText {
                objectName: vs.linkText !== "" ? "messaging_link_subtitle" : "messaging_presence_subtitle"
                visible: text !== ""
                width: parent.width
                elide: Text.ElideRight
                textStyle: TypeScale.bodySmall
                color: root.muted
                text: vs.linkText !== "" ? vs.linkText : vs.presenceText
            }
        }
        Button {
            id: settingsButton
            objectName: "messagingThreadSettings"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 48; height: 48
            flat: true
            focusPolicy: Qt.NoFocus
            ToolTip.text: vs.texts["21_0_messaging_settings_pageTitle"]
            contentItem: Text {
                text: "\u22EE"; font.pixelSize: 22; color: root.onSurface
                horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
            }
            onClicked: vs.openSettings()
        }
    }

    DismissKeyboardOnTap {
        id: body
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.embedded ? parent.width : Math.min(parent.width, 764)

        ListView {
            id: list
            objectName: "messagingMessages"
            anchors.top: parent.top
            anchors.bottom: typing.top
            width: parent.width
            verticalLayoutDirection: ListView.BottomToTop
            clip: true
            model: vs.model
            reuseItems: true
            cacheBuffer: 600
            boundsBehavior: Flickable.StopAtBounds
            footer: Item {
                width: list.width
                height: vs.loadingOlder ? 56 : 0
                BusyIndicator {
                    objectName: "messagingOlderLoading"
                    anchors.centerIn: parent
                    visible: vs.loadingOlder
                    running: visible
                    width: 24; height: 24
                }
            }
            delegate: MessagingMessageBubble {
                view: vs
                theme: root.theme
                windowWidth: root.Window.window ? root.Window.window.width : root.width
                highlightedId: vs.highlightedId
                onMenuRequested: (id) => root.openMenu(id)
                onFailedTapped: (id) => root.openFailed(id)
                onImageOpened: (id, i) => vs.openImage(id, i)
                onFileOpened: (id, attachmentId) => vs.openFile(id, attachmentId)
                onReplyJump: (id) => root.jumpTo(id)
            }
            // Within 600 pixels of the oldest end: the next older page.
            onContentYChanged: if (count > 0 && contentY - originY < 600) vs.nearOldestEnd()
        }

        Item {
            id: typing
            anchors.bottom: composer.top
            width: parent.width
            height: 20
            StyledText {
                objectName: "messaging_typing_line"
                x: 16
                width: parent.width - 32
                elide: Text.ElideRight
                textStyle: TypeScale.labelSmall
                color: root.muted
                text: vs.typingText
            }
        }

        MessagingComposer {
            id: composer
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
            width: parent.width
            view: vs
            theme: root.theme
        }
    }

    MouseArea {
        z: -1
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: vs.back()
    }
    // On its own page Escape leaves the conversation; embedded, the inbox's
    // Escape clears the selection (two shortcuts for one key would leave it
    // ambiguous, and neither would run).
    Shortcut {
        sequences: ["Escape", StandardKey.Back, "Back"]
        enabled: root.visible && !root.embedded && vs.dialogKind === "" && composer.composerState.dialogKind === ""
                 && !(root.scope && root.scope.sheets && root.scope.sheets.sheets.length > 0)
        onActivated: vs.back()
    }
}
