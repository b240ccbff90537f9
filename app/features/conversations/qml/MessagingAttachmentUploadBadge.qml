import QtQuick
import QtQuick.Controls
import Quorvel

// The badge over an attachment being sent: a spinning ring while it waits,
// the upload's progress while it uploads (spinning until some is known),
// nothing once uploaded, an alert when the upload failed.
Item {
    id: badge

    property string attachmentId
    property string uploadState
    property AccountPageState pageState
    property AppTheme theme

    implicitWidth: uploadState === "uploaded" ? 0 : 28
    implicitHeight: implicitWidth

    MessagingAttachmentUploadProgress {
        id: progress
        pageState: badge.pageState
        attachmentId: badge.attachmentId
        active: badge.uploadState === "uploading"
    }

    ProgressRing {
        objectName: badge.uploadState === "pending" ? "messaging_upload_pending" : "messaging_upload_uploading"
        anchors.fill: parent
        visible: badge.uploadState === "pending" || badge.uploadState === "uploading"
        color: "white"
        value: badge.uploadState === "uploading" && progress.progress > 0 ? progress.progress : null
    }
    StyledText {
        objectName: "messaging_upload_failed"
        anchors.centerIn: parent
        visible: badge.uploadState === "failed"
        font.pixelSize: 24
        color: badge.theme ? badge.theme.error : "#BA1A1A"
        text: "\u24D8"
    }
}
