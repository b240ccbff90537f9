import QtQuick
import Quorvel

// The attachments of one message inside its bubble: the pictures as one
// block laid out by their number (the fourth of more than four counting the
// rest), then one tile per file, which opens once uploaded. Each carries the
// upload badge while it is sent.
Column {
    id: group

    // messagingAttachmentBlock of the message.
    property var block
    property string messageId
    property AccountPageState pageState
    property AppTheme theme
    signal imageOpened(int index)
    signal fileOpened(string attachmentId)

    readonly property var images: block && block.images ? block.images : null
    readonly property var files: block && block.files ? block.files : []

    spacing: 4

    Item {
        objectName: group.images ? group.images.key : ""
        visible: group.images !== null
        width: group.images ? group.images.width : 0
        height: group.images ? group.images.height : 0

        Repeater {
            model: group.images ? group.images.tiles : []
            delegate: Item {
                id: tile
                required property var modelData
                objectName: "messaging_attachment_tile_" + modelData.index
                x: modelData.x; y: modelData.y
                width: modelData.w; height: modelData.h
                clip: true
                Accessible.role: Accessible.Button
                Accessible.name: group.pageState ? group.pageState.texts["21_0_messaging_thread_attachment_photo_a11y"]
                                                       .replace("{}", modelData.index + 1).replace("{}", group.images.count) : ""

                MessagingAttachmentView {
                    anchors.fill: parent
                    attachment: tile.modelData.attachment
                    preferThumbnail: true
                    decodeWidth: Math.round(group.images.width)
                    pageState: group.pageState
                }
                Rectangle {
                    objectName: "messaging_attachment_more"
                    visible: tile.modelData.moreCount >= 1
                    anchors.fill: parent
                    color: Qt.rgba(0, 0, 0, 0.55)
                    StyledText {
                        anchors.centerIn: parent
                        color: "white"
                        textStyle: TypeScale.titleMedium
                        text: group.pageState ? group.pageState.texts["21_0_messaging_thread_attachment_more_label"].replace("{}", tile.modelData.moreCount) : ""
                    }
                }
                MessagingAttachmentScrim {
                    anchors.fill: parent
                    attachment: tile.modelData.attachment
                    pageState: group.pageState
                    theme: group.theme
                }
                TapHandler { onTapped: group.imageOpened(tile.modelData.index) }
            }
        }
    }

    Repeater {
        model: group.files
        delegate: Rectangle {
            id: file
            required property var modelData
            objectName: "messaging_attachment_pdf_" + modelData.id
            width: group.width
            height: fileColumn.height + 16
            radius: 10
            color: "transparent"
            border.width: 1
            border.color: "#9AA4AD"
            Accessible.role: modelData.uploaded ? Accessible.Button : Accessible.StaticText
            Accessible.name: modelData.fileName
            Column {
                id: fileColumn
                x: 8; y: 8
                width: parent.width - 16
                spacing: 2
                KitIcon { name: "document"; size: 28; color: group.theme ? group.theme.primary : "#0395CC" }
                StyledText {
                    width: parent.width
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    textStyle: TypeScale.bodyMedium
                    text: file.modelData.fileName
                }
                StyledText {
                    textStyle: TypeScale.labelSmall
                    color: group.theme ? group.theme.onSurfaceVariant : "#42474E"
                    text: file.modelData.subtitle
                }
            }
            MessagingAttachmentScrim {
                anchors.fill: parent
                attachment: file.modelData
                pageState: group.pageState
                theme: group.theme
            }
            TapHandler {
                enabled: file.modelData.uploaded
                onTapped: group.fileOpened(file.modelData.id)
            }
        }
    }
}
