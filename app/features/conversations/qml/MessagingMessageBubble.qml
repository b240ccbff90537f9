import QtQuick
import QtQuick.Controls
import Quorvel

// One row of a conversation: the day line above it when the day changes,
// then a system line or a message bubble. Someone else's bubble starts its
// group with the sender's avatar and name; the own bubbles sit at the end.
// A failed bubble is drawn in the error colours and opens the failed-send
// sheet on a tap; a long press opens the menu; dragging a bubble sideways
// replies to it.
Item {
    id: row

    required property var entry
    required property int index
    property MessagingThreadViewState view
    property AppTheme theme
    property real windowWidth: 400
    property string highlightedId
    signal menuRequested(string messageId)
    signal failedTapped(string messageId)
    signal imageOpened(string messageId, int index)
    signal fileOpened(string messageId, string attachmentId)
    signal replyJump(string messageId)

    readonly property color onSurface: theme ? theme.onSurface : "#191C1D"
    readonly property color muted: theme ? theme.onSurfaceVariant : "#42474E"
    readonly property color primary: theme ? theme.primary : "#0395CC"
    readonly property color errorColour: theme ? theme.error : "#BA1A1A"
    readonly property bool isText: entry.kind === "text"
    readonly property bool mine: isText && entry.isMine
    readonly property bool failed: isText && entry.failed
    readonly property bool starts: isText && entry.startsGroup
    // The member's own messages in the primary container, the others' on the
    // surface variant, a failed one in the error container: each with the
    // text colour its theme pairs with it.
    readonly property color bubbleColour: !theme ? (failed ? "#FFDAD5" : mine ? "#C5E7FF" : "#DEE3EB")
                                                 : failed ? theme.errorContainer : mine ? theme.primaryContainer : theme.surfaceVariant
    readonly property color textColour: !theme ? (failed ? "#410001" : mine ? "#001E2D" : onSurface)
                                               : failed ? theme.onErrorContainer : mine ? theme.onPrimaryContainer : onSurface
    readonly property color secondaryColour: Qt.rgba(textColour.r, textColour.g, textColour.b, 0.6)

    objectName: "messaging_row_" + entry.id
    width: ListView.view ? ListView.view.width : 400
    height: column.height

    Column {
        id: column
        width: parent.width

        Item {
            visible: row.entry.dateLabel !== ""
            width: parent.width
            height: visible ? dayText.height + 24 : 0
            StyledText {
                id: dayText
                objectName: "messaging_day_" + row.entry.id
                anchors.centerIn: parent
                textStyle: TypeScale.labelSmall
                color: row.muted
                text: row.entry.dateLabel
            }
        }

        StyledText {
            objectName: "messaging_system_" + row.entry.id
            visible: !row.isText
            width: parent.width
            leftPadding: 24; rightPadding: 24; topPadding: 8; bottomPadding: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textStyle: TypeScale.labelSmall
            color: row.muted
            text: row.isText ? "" : row.entry.systemText
        }

        Loader {
            active: row.isText
            width: parent.width
            sourceComponent: bubbleRow
        }
    }

    Component {
        id: bubbleRow
        Rectangle {
            id: frame
            width: column.width
            height: line.height + (row.starts ? 8 : 2) + 2
            color: row.highlightedId === row.entry.id ? Qt.rgba(row.primary.r, row.primary.g, row.primary.b, 0.14) : "transparent"
            Behavior on color { ColorAnimation { duration: 220 } }

            Item {
                id: line
                y: row.starts ? 8 : 2
                x: 12
                width: parent.width - 24
                height: bubble.height

                UserAvatar {
                    id: avatar
                    visible: !row.mine && row.starts
                    anchors.bottom: parent.bottom
                    radius: 14
                    name: row.entry.senderInitial
                    imageSource: row.entry.senderPictureId !== "" ? "image://authorized/image/" + row.entry.senderPictureId + "?width=56" : ""
                }

                Item {
                    id: swipe
                    property real offset: 0
                    x: (row.mine ? parent.width - bubble.width : 36) + offset
                    width: bubble.width
                    height: bubble.height

                    // The reply glyph behind a dragged bubble.
                    KitIcon {
                        readonly property real p: Math.max(0, Math.min(1, swipe.offset / 56))
                        x: -swipe.offset + 4
                        anchors.verticalCenter: parent.verticalCenter
                        name: "arrowLeft"
                        size: 16
                        color: row.primary
                        opacity: p
                        scale: 0.6 + 0.4 * p
                        visible: swipe.offset > 0
                    }

                    DragHandler {
                        id: drag
                        objectName: "messaging_swipe_" + row.entry.id
                        enabled: row.entry.canReply === true
                        target: null
                        xAxis.enabled: true
                        yAxis.enabled: false
                        property bool ticked: false
                        onTranslationChanged: {
                            back.stop()
                            swipe.offset = Math.max(0, Math.min(84, translation.x))
                            if (swipe.offset >= 56) ticked = true
                        }
                        onActiveChanged: {
                            if (active) { ticked = false; return }
                            if (swipe.offset >= 56) row.view.startReply(row.entry.id)
                            back.restart()
                        }
                    }
                    NumberAnimation { id: back; target: swipe; property: "offset"; to: 0; duration: 180; easing.type: Easing.OutCubic }

                    Rectangle {
                        id: bubble
                        objectName: row.entry.media ? "messaging_bubble_media" : "messaging_bubble"
                        readonly property real maxWidth: row.windowWidth * 0.75
                        readonly property real mediaWidth: Math.min(280, row.windowWidth * 0.75)
                        width: row.entry.media ? mediaWidth + 8
                                               : Math.min(maxWidth, Math.max(content.naturalWidth, 40) + 28)
                        height: content.height + (row.entry.media ? 8 : 20)
                        radius: 16
                        color: row.bubbleColour
                        // The corner at the sender's side is squarer.
                        Rectangle {
                            width: 16; height: 16
                            color: parent.color
                            anchors.bottom: parent.bottom
                            x: row.mine ? parent.width - width : 0
                            radius: 4
                        }

                        TapHandler {
                            onTapped: if (row.failed) row.failedTapped(row.entry.id)
                            onLongPressed: if (row.entry.hasMenu) row.menuRequested(row.entry.id)
                        }
                        MouseArea {
                            anchors.fill: parent
                            acceptedButtons: Qt.RightButton
                            onClicked: if (row.entry.hasMenu) row.menuRequested(row.entry.id)
                        }

                        Column {
                            id: content
                            x: row.entry.media ? 4 : 14
                            y: row.entry.media ? 4 : 10
                            width: bubble.width - 2 * x
                            spacing: 2
                            // The widest of the pieces below, for a text bubble's width.
                            readonly property real naturalWidth: Math.max(nameText.visible ? nameText.implicitWidth : 0,
                                                                           quote.visible ? 200 : 0,
                                                                           bodyText.visible ? bodyText.implicitWidth : 0,
                                                                           deletedText.visible ? deletedText.implicitWidth : 0,
                                                                           footer.implicitWidth)

                            StyledText {
                                id: nameText
                                objectName: "messaging_sender_" + row.entry.id
                                visible: !row.mine && row.entry.senderName !== ""
                                textStyle: TypeScale.labelMedium
                                color: row.primary
                                text: row.entry.senderName
                                width: Math.min(implicitWidth, content.width)
                                elide: Text.ElideRight
                            }
                            MessagingMessageReplyQuote {
                                id: quote
                                objectName: "messaging_bubble_reply_quote"
                                visible: row.entry.hasReply === true
                                width: content.width
                                senderLabel: row.entry.replyLabel || ""
                                excerpt: row.entry.replyExcerpt || ""
                                kindLabel: row.entry.replyKindLabel || ""
                                kind: row.entry.replyKind || "text"
                                missing: row.entry.replyMissing === true
                                accent: row.primary
                                textColour: row.textColour
                                tappable: (row.entry.replyJumpId || "") !== ""
                                deletedText: row.view.texts["21_0_messaging_thread_deletedMessage_label"]
                                replyToText: row.view.texts["21_0_messaging_thread_replyTo_label"]
                                onTapped: row.replyJump(row.entry.replyJumpId)
                            }
                            Loader {
                                active: row.entry.media === true
                                // A loader keeps the size of the item it let go, so a
                                // message deleted in view would keep its pictures' room.
                                visible: active
                                width: content.width
                                sourceComponent: MessagingAttachmentGroup {
                                    block: row.entry.attachments
                                    messageId: row.entry.id
                                    pageState: row.view
                                    theme: row.theme
                                    onImageOpened: (i) => row.imageOpened(row.entry.id, i)
                                    onFileOpened: (id) => row.fileOpened(row.entry.id, id)
                                }
                            }
                            LinkifiedText {
                                id: bodyText
                                objectName: "messaging_bubble_text"
                                visible: !row.entry.deleted && row.entry.text !== ""
                                width: Math.min(implicitWidth, content.width)
                                opener: row.view.links
                                plainText: visible ? row.entry.text : ""
                                color: row.textColour
                            }
                            StyledText {
                                id: deletedText
                                objectName: "messaging_bubble_deleted"
                                visible: row.entry.deleted === true
                                font.italic: true
                                color: row.secondaryColour
                                text: row.view.texts["21_0_messaging_thread_deletedMessage_label"]
                            }
                            Row {
                                id: footer
                                spacing: 4
                                StyledText {
                                    textStyle: TypeScale.labelSmall
                                    color: row.secondaryColour
                                    text: row.entry.time
                                }
                                StyledText {
                                    visible: row.entry.edited === true
                                    textStyle: TypeScale.labelSmall
                                    font.italic: true
                                    color: row.secondaryColour
                                    text: row.view.texts["21_0_messaging_thread_edited_label"]
                                }
                                StyledText {
                                    objectName: "messaging_countdown_badge"
                                    visible: (row.entry.countdown || "") !== ""
                                    textStyle: TypeScale.labelSmall
                                    color: row.secondaryColour
                                    text: "\u23F1 " + (row.entry.countdown || "")
                                }
                                StyledText {
                                    objectName: "messaging_tick_" + row.entry.receipt
                                    visible: row.mine && !row.failed && !row.entry.deleted
                                    textStyle: TypeScale.labelSmall
                                    color: row.entry.receipt === "read" ? row.primary : row.secondaryColour
                                    text: row.entry.receipt === "pending" ? "\u23F2" : row.entry.receipt === "sent" ? "\u2713" : "\u2713\u2713"
                                }
                            }
                            StyledText {
                                objectName: "messaging_failed_label_" + row.entry.id
                                visible: row.failed
                                textStyle: TypeScale.labelSmall
                                font.weight: Font.Bold
                                color: row.errorColour
                                text: row.view.texts["21_0_messaging_thread_failed_label"]
                            }
                        }
                    }
                }
            }
        }
    }
}
