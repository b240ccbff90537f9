import QtQuick
import QtQuick.Controls
import Quorvel

// The Photos tab: the channel's avatar and cover, each replaced by picking an
// image that is uploaded at once. While a pick or an upload runs the page is
// covered and cannot be left.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ChannelPhotosState { id: ps; page: root }
    objectName: "page:ChannelEditPhotosRoute"
    showAppBar: false
    backEnabled: !ps.busy

    ImageFileDialog {
        id: imageDialog
        picker: ps.picker
    }

    SectionCard {
        theme: root.theme
        title: "Cover image"
        text: "The cover image sets the stage for the channel backdrop and is used to automatically generate a channel profile picture."

        Row {
            width: parent.width
            Column {
                width: parent.width * 3 / 5
                spacing: 4
                Text { text: "Channel avatar"; color: root.textColor; font.pixelSize: 15; font.weight: Font.Medium }
                Text {
                    width: parent.width - 8
                    text: "An avatar picture helps personalise this channel."
                    wrapMode: Text.WordWrap
                    color: root.subtleColor
                    font.pixelSize: 14
                }
            }
            Item {
                width: parent.width * 2 / 5
                height: 140
                UserAvatar {
                    objectName: "avatarPicture"
                    visible: ps.avatarImageId !== ""
                    anchors.centerIn: parent
                    radius: 70
                    name: ps.channel.name ?? ""
                    // A file just uploaded from here, else the stored picture.
                    imageSource: ps.avatarPreview.toString() !== "" ? ps.avatarPreview
                                 : ps.avatarImageId !== "" ? "image://authorized/image/" + ps.avatarImageId + "?width=280" : ""
                }
                RoundButton {
                    focusPolicy: Qt.NoFocus
                    objectName: "avatarCamera"
                    anchors.centerIn: parent
                    text: "\uD83D\uDCF7"
                    enabled: !ps.busy
                    onClicked: ps.replaceAvatar()
                }
            }
        }
        Item { width: 1; height: 8 }
        Row {
            width: parent.width
            Column {
                width: parent.width * 3 / 5
                spacing: 4
                Text { text: "Cover image"; color: root.textColor; font.pixelSize: 15; font.weight: Font.Medium }
                Text {
                    width: parent.width - 8
                    text: "Give people an idea of where the channel is in the world with a cover image."
                    wrapMode: Text.WordWrap
                    color: root.subtleColor
                    font.pixelSize: 14
                }
            }
            Item {
                width: parent.width * 2 / 5
                height: width * 9 / 16
                Rectangle {
                    objectName: "coverPicture"
                    visible: ps.coverImageId !== ""
                    anchors.fill: parent
                    radius: 8
                    clip: true
                    color: Qt.rgba(root.primaryColor.r, root.primaryColor.g, root.primaryColor.b, 0.25)
                    AuthorizedImage {
                        objectName: "coverStoredPicture"
                        anchors.fill: parent
                        visible: ps.coverPreview.toString() === ""
                        imageId: visible ? ps.coverImageId : ""
                        requestWidth: 480
                    }
                    Image {
                        anchors.fill: parent
                        visible: ps.coverPreview.toString() !== ""
                        source: ps.coverPreview
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                    }
                }
                RoundButton {
                    focusPolicy: Qt.NoFocus
                    objectName: "coverCamera"
                    anchors.right: ps.coverImageId !== "" ? parent.right : undefined
                    anchors.bottom: ps.coverImageId !== "" ? parent.bottom : undefined
                    anchors.centerIn: ps.coverImageId !== "" ? undefined : parent
                    text: "\uD83D\uDCF7"
                    enabled: !ps.busy
                    onClicked: ps.replaceCover()
                }
            }
        }
        Item { width: 1; height: 16 }
        Text { text: "Who can see your cover image"; color: root.textColor; font.pixelSize: 15; font.weight: Font.Medium }
        Row {
            width: parent.width
            spacing: 8
            Text { text: "\u2139"; color: root.subtleColor; font.pixelSize: 16 }
            Text {
                width: parent.width - 24
                text: "Anyone can see this image when they view the channel or see posts from this channel in their home feed."
                wrapMode: Text.WordWrap
                color: root.subtleColor
                font.pixelSize: 14
            }
        }
    }

    Popup {
        objectName: "uploadBackdrop"
        parent: Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: ps.busy
        background: Rectangle { color: Qt.rgba(0, 0, 0, 0.69) }
        Column {
            anchors.centerIn: parent
            spacing: 12
            BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: ps.busy }
            Text {
                objectName: "uploadProgress"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: ps.progress > 0
                text: Math.round(ps.progress * 100) + " %"
                color: "white"
                font.pixelSize: 14
            }
        }
    }
}
