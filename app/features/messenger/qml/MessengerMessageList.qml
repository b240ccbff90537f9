import QtQuick
import QtQuick.Controls
import Quorvel

// A thread's messages, newest at the bottom; above the oldest the
// introduction and the other participants' avatars.
Item {
    id: root

    property alias threadId: ls.threadId
    property alias memberIds: ls.memberIds
    property alias others: ls.others
    property Item page
    property AppTheme theme
    property var scope
    readonly property color onSurface: root.theme ? root.theme.onSurface : "#191C1D"
    readonly property color muted: root.theme ? root.theme.onSurfaceVariant : "#42474E"
    readonly property color tertiary: "#006A60"  // the theme's tertiary colour
    readonly property alias listState: ls

    objectName: "messengerMessageList"

    MessengerMessageListState {
        id: ls
        objectName: "messageListState"
        page: root.page
        onScrollToNewest: toNewest.restart()
        onScrollToOldest: Qt.callLater(() => list.positionViewAtEnd())
    }

    NumberAnimation {
        id: toNewest
        target: list
        property: "contentY"
        duration: 300
        easing.type: Easing.OutCubic
        to: list.originY + list.contentHeight - list.height
    }

    function openMenu(index) {
        if (root.scope && root.scope.sheets)
            root.scope.sheets.openAppBottomSheet(menuComponent, { index: index, canReport: ls.canReport(index) })
    }
    Component {
        id: menuComponent
        Column {
            id: menu
            property int index
            property bool canReport
            property var sheet
            objectName: "messengerMessageMenu"
            width: parent ? parent.width : 360
            bottomPadding: 16
            function close() { if (menu.sheet && menu.sheet.close) menu.sheet.close() }
            ClipboardAction {
                id: clipboard
                snackBars: ls.snackBars
                sheets: root.scope ? root.scope.sheets : null
            }
            ItemDelegate {
                objectName: "messengerMenu:copy"
                width: menu.width
                text: "\u2398  " + ls.texts["4_1_common_labels_and_buttons_common_copy_text_menuItem"]
                onClicked: clipboard.copyTextToClipboard(ls.textOf(menu.index),
                                                         ls.texts["4_1_common_labels_and_buttons_common_textCopied_snackBar"])
            }
            ItemDelegate {
                objectName: "messengerMenu:report"
                visible: menu.canReport
                width: menu.width
                text: "\u2691  " + ls.texts["9_0_view_messages_message_thread_reportMessage_label"]
                onClicked: { menu.close(); ls.report(menu.index) }
            }
        }
    }

    ListView {
        id: list
        objectName: "messengerMessages"
        anchors.fill: parent
        verticalLayoutDirection: ListView.BottomToTop
        clip: true
        interactive: ls.model.count > 0
        model: ls.model
        reuseItems: true
        cacheBuffer: 400
        // Pulled past the newest end and let go: fetch the thread again.
        onDragEnded: if (ls.model.count > 0 && list.verticalOvershoot > 64) ls.refresh()

        header: Item { width: list.width; height: 16 }
        footer: Column {
            objectName: "messengerIntroduction"
            width: list.width
            topPadding: 16
            bottomPadding: 16
            spacing: 8
            BusyIndicator {
                objectName: "messengerPageLoading"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: ls.awaitingFirstPage && !ls.fetchFailed
                running: visible
            }
            Button {
                objectName: "messengerPageRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: ls.fetchFailed
                text: ls.texts["4_1_common_labels_and_buttons_common_retry_buttonText"]
                onClicked: ls.retryFetch()
            }
            StyledText {
                objectName: "messengerIntroductionText"
                x: 16
                width: parent.width - 32
                wrapMode: Text.Wrap
                textStyle: TypeScale.bodyMedium
                color: root.muted
                text: ls.introduction
            }
            ListView {
                x: 16
                width: parent.width - 32
                height: 44
                orientation: ListView.Horizontal
                spacing: 4
                model: ls.others
                delegate: UserAvatar {
                    required property var modelData
                    objectName: "messengerOtherAvatar:" + modelData.id
                    radius: 22
                    name: modelData.avatarName
                    imageSource: modelData.pictureId !== "" ? "image://authorized/image/" + modelData.pictureId + "?width=88" : ""
                    TapHandler { onTapped: ls.openProfile(modelData.id) }
                }
            }
        }

        delegate: Column {
            id: bubble
            required property var entry
            required property int index
            objectName: "messengerBubble:" + entry.id
            width: list.width
            Component.onCompleted: ls.itemShown(bubble.index)
            ListView.onReused: ls.itemShown(bubble.index)

            Item {
                objectName: "messengerDaySeparator"
                visible: bubble.entry.showDate
                width: parent.width
                height: visible ? 32 : 0
                Rectangle { anchors.left: parent.left; anchors.right: dayLabel.left; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter; height: 1; color: root.muted; opacity: 0.3 }
                StyledText {
                    id: dayLabel
                    anchors.centerIn: parent
                    textStyle: TypeScale.labelSmall
                    color: root.muted
                    text: bubble.entry.dateLabel
                }
                Rectangle { anchors.left: dayLabel.right; anchors.leftMargin: 16; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; height: 1; color: root.muted; opacity: 0.3 }
            }

            Item {
                id: row
                objectName: "messengerBubbleRow"
                width: parent.width
                height: Math.max(avatar.height, content.height) + 12

                TapHandler {
                    onTapped: ls.openInfo(bubble.index)
                    onLongPressed: root.openMenu(bubble.index)
                }
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.RightButton
                    onClicked: root.openMenu(bubble.index)
                }

                UserAvatar {
                    id: avatar
                    x: 16
                    y: 6
                    radius: 18
                    name: bubble.entry.avatarName
                    imageSource: bubble.entry.pictureId !== "" ? "image://authorized/image/" + bubble.entry.pictureId + "?width=72" : ""
                }
                Column {
                    id: content
                    anchors.left: avatar.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    y: 6
                    spacing: 4
                    Row {
                        spacing: 8
                        StyledText {
                            objectName: "messengerSender"
                            textStyle: TypeScale.titleSmall
                            color: root.onSurface
                            text: bubble.entry.senderName
                            TapHandler { onTapped: ls.openProfile(bubble.entry.senderId) }
                        }
                        StyledText {
                            objectName: "messengerTime"
                            textStyle: TypeScale.bodySmall
                            color: root.muted
                            text: bubble.entry.time
                        }
                        // Read by all (tertiary), received by all, being sent, sent.
                        Text {
                            objectName: "messengerStatus"
                            property string status: bubble.entry.status
                            font.pixelSize: 14
                            color: status === "read" ? root.tertiary : root.muted
                            text: status === "read" || status === "received" ? "\u2713\u2713"
                                  : status === "pending" ? "\u23F2" : "\u2713"
                        }
                    }
                    Repeater {
                        model: bubble.entry.attachments
                        delegate: Loader {
                            required property var modelData
                            required property int index
                            width: content.width
                            sourceComponent: modelData.isImage ? imageAttachment : fileAttachment
                            Component {
                                id: imageAttachment
                                Rectangle {
                                    objectName: "messengerImageAttachment:" + modelData.id
                                    width: content.width
                                    height: 200
                                    radius: 12
                                    clip: true
                                    color: "#DDE3E6"
                                    MessengerImage {
                                        anchors.fill: parent
                                        pageState: ls
                                        attachmentId: modelData.id
                                        fillMode: Image.PreserveAspectCrop
                                    }
                                    TapHandler { onTapped: ls.openGallery(bubble.index, index) }
                                }
                            }
                            Component {
                                id: fileAttachment
                                MessengerFileCard {
                                    width: content.width
                                    pageState: ls
                                    attachmentId: modelData.id
                                    fileName: modelData.fileName
                                    theme: root.theme
                                }
                            }
                        }
                    }
                    LinkifiedText {
                        objectName: "messengerText"
                        visible: bubble.entry.showText
                        width: content.width
                        opener: ls.links
                        plainText: bubble.entry.text
                        color: bubble.entry.isTemp ? root.muted : root.onSurface
                    }
                }
            }
        }
    }
}
