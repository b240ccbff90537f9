import QtQuick
import QtQuick.Controls
import Quorvel

// The member's conversations. Narrower than 840: the list alone, a
// conversation opens as its own page. From 840 on: the list in a pane 360
// wide and the selected conversation beside it (or a hint to pick one).
Rectangle {
    id: root

    property string routeName
    property AppTheme theme
    property var scope: typeof shellScope !== "undefined" ? shellScope : null
    readonly property color onSurface: root.theme ? root.theme.onSurface : "#191C1D"
    readonly property color muted: root.theme ? root.theme.onSurfaceVariant : "#42474E"
    readonly property color cardColor: root.theme ? root.theme.surface : "#F8FAFA"
    readonly property color primary: root.theme ? root.theme.primary : "#0395CC"
    readonly property color outline: root.theme ? root.theme.outline : "#C2C7CE"

    objectName: "page:MessagingInboxRoute"
    color: root.theme ? root.theme.pageBackground : "#EEF1F2"

    readonly property MessagingInboxPageState pageState: MessagingInboxPageState {
        id: ps
        page: root
        width: root.width
        onRevealRow: (index) => Qt.callLater(function() { list.positionViewAtIndex(index, ListView.Center) })
    }

    // The address of the conversation view; it comes with the thread page.
    readonly property url threadViewUrl: "qrc:/qt/qml/Quorvel/MessagingThreadView.qml"

    function pressEscape() {
        if (ps.wide && ps.selectedId !== "") {
            ps.clearSelection()
            listPane.forceActiveFocus()
        } else {
            ps.goBack()
        }
    }
    function openHideSheet(threadId) {
        if (root.scope && root.scope.sheets)
            root.scope.sheets.openAppBottomSheet(hideSheet, { "threadId": threadId })
    }

    Component {
        id: hideSheet
        Column {
            id: sheetBody
            property var sheet
            property string threadId
            objectName: "messagingInboxHideSheet"
            width: parent ? parent.width : 360
            bottomPadding: 16
            ItemDelegate {
                objectName: "messagingInboxHideSheet:hide"
                width: sheetBody.width
                contentItem: Column {
                    StyledText { text: "\u{1F5C3}  " + ps.texts["21_0_messaging_inbox_hide_label"]; color: root.onSurface }
                    StyledText { text: ps.texts["21_0_messaging_inbox_hide_helpText"]; color: root.muted; textStyle: TypeScale.bodySmall }
                }
                onClicked: {
                    const id = sheetBody.threadId
                    if (sheetBody.sheet && sheetBody.sheet.close) sheetBody.sheet.close()
                    ps.hideThread(id)
                }
            }
        }
    }

    Menu {
        id: rowMenu
        objectName: "messagingInboxRowMenu"
        property string threadId
        MenuItem {
            objectName: "messaging_thread_menu_hide"
            text: "\u{1F5C3}  " + ps.texts["21_0_messaging_inbox_hide_label"]
            onTriggered: ps.hideThread(rowMenu.threadId)
        }
        MenuItem {
            objectName: "messaging_thread_menu_settings"
            text: "\u2699  " + (ps.texts["21_0_messaging_settings_pageTitle"] ?? "")
            onTriggered: ps.openSettings(rowMenu.threadId)
        }
    }

    FocusScope {
        id: listPane
        objectName: "messaging_inbox_list_pane"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: ps.wide ? 360 : parent.width
        focus: true
        Component.onCompleted: forceActiveFocus()

        Keys.onPressed: (event) => {
            if (!ps.wide || event.isAutoRepeat) return
            const shift = (event.modifiers & Qt.ShiftModifier) !== 0
            if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                event.accepted = ps.moveSelection(event.key === Qt.Key_Down ? 1 : -1)
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Tab
                       || event.key === Qt.Key_Backtab) {
                event.accepted = ps.focusSelected(shift || event.key === Qt.Key_Backtab)
            }
        }

        Rectangle {
            id: appBar
            anchors.left: parent.left
            anchors.right: parent.right
            height: 64
            color: root.theme ? root.theme.appBarBackground : root.cardColor
            Button {
                id: back
                objectName: "messagingInboxBack"
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                width: 48; height: 48
                flat: true
                focusPolicy: Qt.NoFocus
                contentItem: KitIcon { name: "arrowLeft"; size: 24; color: root.onSurface }
                onClicked: ps.goBack()
            }
            Column {
                anchors.left: back.right
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                StyledText {
                    objectName: "messagingInboxTitle"
                    textStyle: TypeScale.titleLarge
                    color: root.onSurface
                    text: ps.texts["21_0_messaging_pageTitle"]
                }
                StyledText {
                    objectName: "messagingLinkBanner"
                    visible: ps.linkState !== "live"
                    textStyle: TypeScale.bodySmall
                    color: root.muted
                    text: ps.linkState === "connecting" ? (ps.texts["21_0_messaging_link_connecting_label"] ?? "")
                                                        : (ps.texts["21_0_messaging_link_waitingForNetwork_label"] ?? "")
                }
            }
        }

        Item {
            id: body
            anchors.top: appBar.bottom
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 764)

            ListView {
                id: list
                objectName: "messagingInboxList"
                anchors.fill: parent
                anchors.margins: 12
                visible: !ps.showError
                boundsBehavior: Flickable.DragOverBounds
                clip: true
                model: ps.rows
                // Pulled down past the top and let go: refresh.
                onDragEnded: if (list.contentY < list.originY - 64) ps.refresh()
                // Near the end: the next page.
                onContentYChanged: {
                    if (ps.rows.length > 0 && contentHeight - (contentY - originY) - height < 400) ps.loadMore()
                }
                header: Item {
                    width: list.width
                    height: ps.refreshing ? 48 : 0
                    BusyIndicator {
                        objectName: "messagingInboxRefreshing"
                        anchors.centerIn: parent
                        visible: ps.refreshing
                        running: visible
                    }
                }
                delegate: MessagingInboxRow {
                    required property var modelData
                    required property int index
                    width: list.width
                    thread: modelData
                    first: index === 0
                    last: index === ps.rows.length - 1
                    onSurface: root.onSurface
                    muted: root.muted
                    cardColor: root.cardColor
                    selectedColor: root.theme ? root.theme.primaryContainer : "#D3E4F5"
                    primary: root.primary
                    badgeTextColor: root.theme ? root.theme.onPrimary : "#FFFFFF"
                    onTapped: { listPane.forceActiveFocus(); ps.openThread(modelData.id) }
                    onLongPressed: root.openHideSheet(modelData.id)
                    onSecondaryTapped: (gx, gy) => {
                        rowMenu.threadId = modelData.id
                        const p = root.mapFromGlobal(gx, gy)
                        rowMenu.popup(root, p.x, p.y)
                    }
                }
                footer: Item {
                    width: list.width
                    height: ps.loadingMore ? 56 : 88
                    BusyIndicator {
                        objectName: "messagingInboxLoadingMore"
                        anchors.top: parent.top
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: ps.loadingMore
                        running: visible
                    }
                }

                // No conversations (also while the first page loads).
                Column {
                    objectName: "messagingInboxBlankSlate"
                    visible: ps.rows.length === 0
                    y: root.height * 0.15
                    width: list.width
                    spacing: 8
                    StyledText { anchors.horizontalCenter: parent.horizontalCenter; text: "\u{1F4AC}"; font.pixelSize: 40 }
                    StyledText {
                        width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                        textStyle: TypeScale.titleMedium; color: root.onSurface
                        text: ps.texts["21_0_messaging_inbox_blankSlate_title"]
                    }
                    StyledText {
                        width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                        color: root.muted
                        text: ps.texts["21_0_messaging_inbox_blankSlate_message"]
                    }
                }
            }

            Column {
                objectName: "messagingInboxError"
                visible: ps.showError
                y: root.height * 0.15
                width: parent.width
                spacing: 8
                KitIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "wifiOff"; size: 40; color: root.muted }
                StyledText {
                    width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                    textStyle: TypeScale.titleMedium; color: root.onSurface
                    text: ps.texts["21_0_messaging_inbox_error_title"]
                }
                StyledText {
                    width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                    color: root.muted
                    text: ps.texts["21_0_messaging_inbox_error_message"]
                }
                Button {
                    objectName: "messagingInboxTryAgain"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: ps.texts["21_0_messaging_common_tryAgain_label"]
                    onClicked: ps.refresh()
                }
            }
        }

        ExpandingActionButton {
            objectName: "messaging_inbox_page_fab"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 16
            icon: "penSquare"
            label: ps.texts["21_0_messaging_newConversation_pageTitle"] ?? ""
            heroTag: "messaging_inbox_page_fab"
            theme: root.theme
            onTriggered: ps.newConversation()
        }
    }

    Rectangle {
        objectName: "messagingInboxDivider"
        visible: ps.wide
        x: listPane.width
        width: 1
        height: parent.height
        color: root.outline
    }

    Item {
        id: detailPane
        objectName: "messaging_inbox_detail_pane"
        visible: ps.wide
        x: listPane.width + 1
        width: parent.width - x
        height: parent.height

        Column {
            objectName: "messagingInboxSelectThread"
            visible: ps.selectedId === ""
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 8
            StyledText { anchors.horizontalCenter: parent.horizontalCenter; text: "\u{1F4AC}"; font.pixelSize: 40 }
            StyledText {
                width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                textStyle: TypeScale.titleMedium; color: root.onSurface
                text: ps.texts["21_0_messaging_inbox_selectThread_title"]
            }
            StyledText {
                width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                color: root.muted
                text: ps.texts["21_0_messaging_inbox_selectThread_message"]
            }
        }

        // The selected conversation, built anew for each selection.
        Loader {
            id: threadHost
            objectName: "messagingInboxThread:" + ps.selectedId
            anchors.fill: parent
            active: ps.wide && ps.selectedId !== ""
            property string shownId: ""
            onActiveChanged: reload()
            Component.onCompleted: reload()
            function reload() {
                if (!active) { shownId = ""; return }
                if (shownId === ps.selectedId && item) {
                    item.focusComposer = ps.focusComposer
                    return
                }
                shownId = ps.selectedId
                source = ""
                setSource(root.threadViewUrl, { "threadId": ps.selectedId, "focusComposer": ps.focusComposer,
                                                "embedded": true })
            }
        }
        Connections {
            target: ps
            function onSelectionChanged() { threadHost.reload() }
        }
        Connections {
            target: threadHost.item
            ignoreUnknownSignals: true
            function onBack() { ps.clearSelection() }
            function onBackRequested() { ps.clearSelection() }
        }
    }

    // Escape anywhere in the page: the selection goes and the list takes the
    // focus; without a selection the page is left.
    Shortcut {
        sequences: ["Escape", StandardKey.Back, "Back"]
        enabled: root.visible && ps.dialogKind === ""
        onActivated: root.pressEscape()
    }
}
