import QtQuick
import QtQuick.Controls
import Quorvel

// The photos tab: the profile picture and the banner, each replaced by
// picking an image that is uploaded at once; the page is covered meanwhile.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ProfilePhotosState { id: ps; page: root }
    objectName: "page:ProfileEditPhotosRoute"
    showAppBar: false
    backEnabled: !ps.busy

    ImageFileDialog {
        id: imageDialog
        picker: ps.picker
    }

    SectionCard {
        objectName: "profile_edit_photos_page"
        theme: root.theme
        title: ps.label("8_3_edit_photos_profile_photo_label")
        text: ps.label("8_3_edit_photos_profile_photos_helpText")

        Row {
            width: parent.width
            Column {
                width: parent.width * 3 / 5
                spacing: 4
                Text { text: ps.label("8_3_edit_photos_profile_photo_label"); color: root.textColor; font.pixelSize: 15; font.weight: Font.Medium }
                Text {
                    width: parent.width - 8
                    text: ps.label("8_3_edit_photos_profile_photo_helpText")
                    wrapMode: Text.WordWrap
                    color: root.subtleColor
                    font.pixelSize: 14
                }
            }
            Item {
                width: parent.width * 2 / 5
                height: 140
                UserAvatar {
                    objectName: "pictureAvatar"
                    visible: ps.pictureId !== ""
                    anchors.centerIn: parent
                    radius: 70
                    name: ps.profile.fullName ?? ""
                    imageSource: ps.pictureId !== "" ? "image://authorized/image/" + ps.pictureId + "?width=280" : ""
                }
                RoundButton {
                    focusPolicy: Qt.NoFocus
                    objectName: "pictureCamera"
                    anchors.centerIn: parent
                    text: "\uD83D\uDCF7"
                    enabled: !ps.busy
                    onClicked: ps.replacePicture()
                }
            }
        }
        Item { width: 1; height: 8 }
        Row {
            width: parent.width
            Column {
                width: parent.width * 3 / 5
                spacing: 4
                Text { text: ps.label("8_3_edit_photos_profile_bannerImage_fieldTitle"); color: root.textColor; font.pixelSize: 15; font.weight: Font.Medium }
                Text {
                    width: parent.width - 8
                    text: ps.label("8_3_edit_photos_profile_bannerImage_helpText")
                    wrapMode: Text.WordWrap
                    color: root.subtleColor
                    font.pixelSize: 14
                }
            }
            Item {
                width: parent.width * 2 / 5
                height: width * 9 / 16
                AuthorizedImage {
                    objectName: "bannerPicture"
                    visible: ps.bannerId !== ""
                    anchors.fill: parent
                    imageId: ps.bannerId
                    blurHash: ps.bannerBlurHash
                    requestWidth: 600
                }
                RoundButton {
                    focusPolicy: Qt.NoFocus
                    objectName: "bannerCamera"
                    // Centred without a banner, at its lower right over one.
                    x: ps.bannerId === "" ? (parent.width - width) / 2 : parent.width - width
                    y: ps.bannerId === "" ? (parent.height - height) / 2 : parent.height - height
                    text: "\uD83D\uDCF7"
                    enabled: !ps.busy
                    onClicked: ps.replaceBanner()
                }
            }
        }
        Text {
            text: ps.label("8_3_edit_photos_profile_photoVisibility_fieldTitle")
            color: root.textColor
            font.pixelSize: 15
            font.weight: Font.Medium
        }
        Row {
            width: parent.width
            spacing: 8
            Text { text: "\u2139"; color: root.subtleColor; font.pixelSize: 16 }
            Text {
                width: parent.width - 24
                text: ps.label("8_2_edit_profile_default_visibility_helpText")
                wrapMode: Text.WordWrap
                color: root.subtleColor
                font.pixelSize: 14
            }
        }
    }

    ProgressBar {
        objectName: "uploadProgress"
        visible: ps.busy
        width: parent.width
        value: ps.progress
    }
}
