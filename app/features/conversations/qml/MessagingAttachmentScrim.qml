import QtQuick
import Quorvel

// The cover of an attachment that is not uploaded yet: a dark veil with the
// upload badge in its centre; nothing once uploaded.
Rectangle {
    id: scrim

    property var attachment
    property AccountPageState pageState
    property AppTheme theme

    visible: attachment && attachment.uploadState !== "uploaded"
    color: Qt.rgba(0, 0, 0, 0.45)
    radius: 4

    MessagingAttachmentUploadBadge {
        anchors.centerIn: parent
        width: 28; height: 28
        attachmentId: scrim.attachment ? scrim.attachment.id : ""
        uploadState: scrim.attachment ? scrim.attachment.uploadState : "uploaded"
        pageState: scrim.pageState
        theme: scrim.theme
    }
}
