import QtQuick
import QtQuick.Layouts
import Quorvel

// Three or more posts of one author in one channel: the channel and author
// over a strip of picture cards, each opening its post.
Item {
    id: carousel

    required property var group
    required property HomeFeedState feed
    property AppTheme theme
    readonly property string tagPrefix: "all_page_carousel_"
    property var scope: typeof shellScope !== "undefined" ? shellScope : null

    objectName: "groupCarousel:" + carousel.group.key
    implicitHeight: column.implicitHeight + 16

    ColumnLayout {
        id: column
        x: 16
        y: 8
        width: carousel.width - 32
        spacing: 8

        RowLayout {
            spacing: 16
            Layout.fillWidth: true
            PostAvatar {
                radius: 24
                imageId: carousel.group.avatar ? (carousel.group.avatar.id ?? "") : ""
                initials: carousel.group.channelInitials
                TapHandler { onTapped: carousel.feed.openChannel(carousel.group.channelId) }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                StyledText {
                    objectName: "groupChannelName"
                    Layout.fillWidth: true
                    textStyle: TypeScale.titleMedium
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: carousel.group.channelName
                    color: carousel.theme ? carousel.theme.onSurface : "#191C1D"
                    TapHandler { onTapped: carousel.feed.openChannel(carousel.group.channelId) }
                }
                StyledText {
                    objectName: "groupAuthor"
                    Layout.fillWidth: true
                    textStyle: TypeScale.labelMedium
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: carousel.theme ? carousel.theme.onSurfaceVariant : "#40484C"
                    text: (carousel.feed.texts["4_4_view_posts_common_groupPost_author"] ?? "{fullname} · {postCount}")
                          .replace("{fullname}", carousel.group.authorName)
                          .replace("{postCount}", String(carousel.group.postCount))
                }
            }
        }

        ListView {
            id: strip
            objectName: "groupStrip"
            Layout.fillWidth: true
            Layout.preferredHeight: 205
            orientation: ListView.Horizontal
            snapMode: ListView.SnapToItem
            spacing: 8
            clip: true
            model: carousel.group.posts
            delegate: Item {
                id: cell
                required property var modelData
                required property int index
                readonly property var cover: {
                    for (const m of cell.modelData.media) {
                        if (m.type === "image" || m.type === "video") return m
                    }
                    return null
                }
                objectName: "groupCard:" + cell.index
                width: strip.width / 2
                height: strip.height

                Rectangle {
                    anchors.fill: parent
                    radius: 28
                    color: "#20272B"
                    clip: true
                    AuthorizedImage {
                        objectName: "groupCardPicture"
                        anchors.fill: parent
                        visible: cell.cover === null || cell.cover.type === "image"
                        imageId: cell.cover ? (cell.cover.type === "image" ? cell.cover.attachmentId : "")
                                            : (cell.modelData.channelCover.id ?? "")
                        blurHash: cell.cover ? (cell.cover.blurHash ?? "") : ""
                        requestWidth: 400
                    }
                    // A video shows its preview.
                    VideoThumbnailImage {
                        objectName: "groupCardThumbnail"
                        anchors.fill: parent
                        visible: cell.cover !== null && cell.cover.type === "video"
                        videoId: visible ? cell.cover.attachmentId : ""
                        blurHash: visible ? (cell.cover.blurHash ?? "") : ""
                        requestWidth: Math.ceil(width / 2) * 2
                        requestHeight: Math.ceil(height / 2) * 2
                    }
                    PlayOverlay { anchors.fill: parent; visible: cell.cover !== null && cell.cover.type === "video" }
                    Rectangle {
                        anchors.fill: parent
                        gradient: Gradient {
                            GradientStop { position: 0.5; color: "transparent" }
                            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.6) }
                        }
                    }
                    StyledText {
                        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
                        visible: cell.modelData.typeLabelKey !== ""
                        textStyle: TypeScale.titleMedium
                        color: "white"
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        text: carousel.feed.texts[cell.modelData.typeLabelKey] ?? ""
                    }
                }
                TapHandler {
                    onTapped: carousel.feed.openGroupedPost(cell.modelData.id, cell.index,
                                                            carousel.tagPrefix + cell.modelData.id + "_")
                }
                Rectangle {
                    objectName: "groupCardBadge"
                    visible: cell.modelData.chip !== ""
                    anchors { top: parent.top; right: parent.right; topMargin: 8; rightMargin: 12 }
                    radius: 12
                    color: "white"
                    implicitWidth: badgeText.implicitWidth + 16
                    implicitHeight: badgeText.implicitHeight + 6
                    StyledText {
                        id: badgeText
                        anchors.centerIn: parent
                        textStyle: TypeScale.labelSmall
                        text: carousel.feed.texts[cell.modelData.chip === "first" ? "4_4_view_posts_common_first_post"
                                                                                   : "4_4_view_posts_common_second_post"] ?? ""
                    }
                    TapHandler {
                        // The chip's own tap: logged, then the first-post sheet; the post is not opened.
                        onTapped: {
                            const first = cell.modelData.chip === "first"
                            const id = cell.modelData.id
                            const index = cell.index
                            carousel.feed.chipClicked(id, first)
                            if (carousel.scope && carousel.scope.sheets)
                                carousel.scope.sheets.openAppBottomSheet(encouragementSheet, {
                                    postId: id, isFirstPost: first,
                                    viewPost: () => carousel.feed.openGroupedPost(id, index, carousel.tagPrefix + id + "_") })
                        }
                    }
                }
            }
        }
    }

    Component {
        id: encouragementSheet
        PostEncouragementSheet { views: carousel.feed; theme: carousel.theme }
    }
}
