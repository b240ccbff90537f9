import QtQuick
import Quorvel

// The picture of one attachment: the local file this device sent while it
// reads, a neutral box while there is no server copy yet, else the server's
// copy from the image cache; a failed load becomes a refresh box that retries
// by itself (3, 8, 20, 45 s) and on a tap.
Item {
    id: view

    property var attachment
    property bool preferThumbnail: false
    property int fillMode: Image.PreserveAspectCrop
    property int decodeWidth: 0
    property AccountPageState pageState

    readonly property string mode: source.mode

    MessagingAttachmentImageSource {
        id: source
        pageState: view.pageState
        attachmentId: view.attachment ? view.attachment.id : ""
        localPath: view.attachment ? view.attachment.localPath : ""
        uploaded: view.attachment ? view.attachment.uploaded : false
        thumbnail: view.preferThumbnail && view.attachment && view.attachment.hasThumbnail
    }

    // The placeholder, also behind a picture that is still loading.
    Rectangle {
        objectName: "messaging_attachment_placeholder"
        anchors.fill: parent
        color: "#DDE3EA"
    }
    Image {
        objectName: source.mode === "local" ? "messaging_attachment_local" : "messaging_attachment_network_" + source.attempt
        anchors.fill: parent
        visible: source.mode === "local" || source.mode === "network"
        source: visible ? source.source : ""
        fillMode: view.fillMode
        asynchronous: true
        sourceSize.width: source.mode === "local" && view.decodeWidth > 0 ? view.decodeWidth : -1
        opacity: status === Image.Ready ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        onStatusChanged: {
            if (status !== Image.Error) return
            if (source.mode === "local") source.localFailed()
            else if (source.mode === "network") source.networkFailed()
        }
    }
    Rectangle {
        objectName: "messaging_attachment_retry"
        anchors.fill: parent
        visible: source.mode === "retry"
        color: "#C4CCD4"
        KitIcon { anchors.centerIn: parent; name: "refresh"; size: 28; color: "#42474E" }
        TapHandler { onTapped: source.retry() }
    }
}
