import QtQuick
import QtQuick.Layouts
import Quorvel

// One post among the results of a search: the author's picture (or
// initials), "<first name>'s post", the channel and the age, the body with
// the searched words marked, and in the top right corner the first picture
// or the moving preview of the first video. A tap opens the post.
Item {
    id: card

    required property var post
    // postSearchCardData of the post, with its translated title.
    required property var search
    required property PostViewsState views
    // The search text without its surrounding blanks.
    property string query
    property AppTheme theme
    readonly property string heroTag: "channels_post_item_" + card.post.id
    readonly property var thumbnail: card.search.thumbnail

    objectName: "postSearchResult:" + card.post.id
    implicitHeight: frame.height + 8

    function open() {
        card.views.clearFocus()
        card.views.openPost(card.post.id, 0, false, card.heroTag)
    }

    Rectangle {
        id: frame
        x: 16
        y: 4
        width: card.width - 32
        height: column.implicitHeight + 24
        radius: 12
        color: card.theme ? card.theme.surface : "white"
        border.color: card.theme ? Qt.rgba(0, 0, 0, 0.06) : "#E0E0E0"
        clip: true

        // The whole card is one tap target.
        Rectangle {
            anchors.fill: parent
            color: card.theme ? card.theme.onSurface : "black"
            opacity: tap.pressed ? 0.08 : 0
        }
        TapHandler {
            id: tap
            onTapped: card.open()
        }

        ColumnLayout {
            id: column
            x: 12
            y: 12
            width: frame.width - 24
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                // The thumbnail's corner.
                Layout.rightMargin: 64
                spacing: 16
                PostAvatar {
                    objectName: "postSearchAvatar"
                    Layout.alignment: Qt.AlignTop
                    radius: 20
                    imageId: card.post.ownerPicture ? (card.post.ownerPicture.id ?? "") : ""
                    initials: card.search.ownerInitials
                    fill: card.theme ? Qt.lighter(card.theme.primary, 1.8) : "#CDE5F2"
                    textColor: card.theme ? card.theme.onSurface : "#001E2C"
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    StyledText {
                        objectName: "postSearchTitle"
                        Layout.fillWidth: true
                        textStyle: TypeScale.titleMedium
                        color: card.theme ? card.theme.onSurface : "#191C1D"
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: card.search.title
                    }
                    StyledText {
                        objectName: "postSearchSubtitle"
                        Layout.fillWidth: true
                        textStyle: TypeScale.bodySmall
                        color: card.theme ? card.theme.onSurfaceVariant : "#40484C"
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: card.post.channelName + " • " + Kit.relativeTimeLabel(card.post.createdAt)
                    }
                }
            }
            SeeMoreText {
                objectName: "postSearchBody"
                Layout.fillWidth: true
                fullText: card.post.body
                highlight: card.query
                seeMoreLabel: card.views.texts["4_1_common_labels_and_buttons_common_seeMore_label"] ?? "See more"
                seeLessLabel: card.views.texts["4_1_common_labels_and_buttons_common_seeLess_label"] ?? "See less"
                color: card.theme ? card.theme.onSurface : "#191C1D"
                colors: KitColors { primary: card.theme ? card.theme.primary : "#0395CC" }
            }
        }

        // At most 100 wide and 60 high.
        Item {
            objectName: "postSearchThumbnail"
            anchors { top: parent.top; right: parent.right; margins: 12 }
            visible: card.thumbnail.kind !== ""
            width: 100
            height: 60
            AuthorizedImage {
                objectName: "postSearchImage"
                anchors.fill: parent
                visible: card.thumbnail.kind === "image"
                imageId: visible ? card.thumbnail.id : ""
                blurHash: visible ? (card.thumbnail.blurHash ?? "") : ""
                requestWidth: 200
            }
            VideoThumbnailImage {
                objectName: "postSearchVideo"
                anchors.fill: parent
                visible: card.thumbnail.kind === "video"
                type: "gif"
                videoId: visible ? card.thumbnail.id : ""
                blurHash: visible ? (card.thumbnail.blurHash ?? "") : ""
                requestWidth: Math.ceil(width / 2) * 2
                requestHeight: Math.round(height)
                fillMode: Image.PreserveAspectFit
            }
            // The small play badge over a video.
            Rectangle {
                visible: card.thumbnail.kind === "video"
                anchors.centerIn: parent
                width: 20
                height: 14
                radius: 4
                color: Qt.rgba(0, 0, 0, 0.6)
                PostIcon { anchors.centerIn: parent; glyph: "play"; size: 10; color: "white" }
            }
        }
    }
}
