import QtQuick
import QtQuick.Layouts
import Quorvel

// The head of a post card: the channel's (else the author's) picture and
// name, a pin for a pinned post, the author and age (or the first-post
// chip), and the menu button.
RowLayout {
    id: header

    required property var post
    required property PostViewsState views
    property AppTheme theme
    property color textColor: theme ? theme.onSurface : "#191C1D"
    property color mutedColor: theme ? theme.onSurfaceVariant : "#40484C"
    property bool showMenu: true
    // Opens the post with its comments, from the first-post sheet; none where
    // the post is on screen already.
    property var viewPost: null
    property var scope: typeof shellScope !== "undefined" ? shellScope : null

    signal menuRequested()

    spacing: 16

    function openTitle() {
        if (header.post.hasChannel)
            header.views.openChannel(header.post.channelId)
    }

    PostAvatar {
        objectName: "postHeaderAvatar"
        Layout.alignment: Qt.AlignTop
        radius: 24
        imageId: header.post.avatar ? (header.post.avatar.id ?? "") : ""
        initials: header.post.initials
        TapHandler { onTapped: header.openTitle() }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            StyledText {
                objectName: "postHeaderTitle"
                Layout.fillWidth: true
                // The layout rounds a fractional bound down; the text's own
                // width, rounded up, keeps a name that fits from being elided.
                Layout.maximumWidth: Math.ceil(implicitWidth)
                textStyle: TypeScale.titleMedium
                color: header.textColor
                elide: Text.ElideRight
                maximumLineCount: 1
                text: header.post.title
                TapHandler { onTapped: header.openTitle() }
            }
            PostIcon {
                objectName: "postHeaderPin"
                visible: header.post.pinned
                glyph: "pin"
                size: 14
                color: header.mutedColor
            }
            Item { Layout.fillWidth: true }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            StyledText {
                objectName: "postHeaderSubtitle"
                Layout.fillWidth: header.post.chip === ""
                textStyle: TypeScale.labelMedium
                color: header.mutedColor
                elide: Text.ElideRight
                maximumLineCount: 1
                text: {
                    const time = Kit.relativeTimeLabel(header.post.createdAt)
                    if (header.post.chip !== "")
                        return header.post.ownerName
                    if (header.post.hasChannel && header.post.hasOwner)
                        return header.post.ownerName + " • " + time
                    return time
                }
                TapHandler { onTapped: header.views.openProfile(header.post.ownerId) }
            }
            Rectangle {
                objectName: "postFirstPostChip"
                visible: header.post.chip !== ""
                radius: 12
                color: header.theme ? Qt.lighter(header.theme.primary, 1.8) : "#CDE5F2"
                implicitWidth: chipText.implicitWidth + 20
                implicitHeight: chipText.implicitHeight + 6
                StyledText {
                    id: chipText
                    anchors.centerIn: parent
                    textStyle: TypeScale.labelSmall
                    color: header.textColor
                    text: header.views.texts[header.post.chip === "first" ? "4_4_view_posts_common_first_post"
                                                                          : "4_4_view_posts_common_second_post"] ?? ""
                }
                TapHandler {
                    onTapped: {
                        const first = header.post.chip === "first"
                        header.views.chipClicked(header.post.id, first)
                        if (header.scope && header.scope.sheets)
                            header.scope.sheets.openAppBottomSheet(encouragementSheet, {
                                postId: header.post.id, isFirstPost: first, viewPost: header.viewPost })
                    }
                }
            }
            Item { Layout.fillWidth: header.post.chip !== "" }
        }
    }

    Component {
        id: encouragementSheet
        PostEncouragementSheet { views: header.views; theme: header.theme }
    }

    Item {
        objectName: "postMenuButton"
        visible: header.showMenu
        implicitWidth: 40
        implicitHeight: 40
        Layout.alignment: Qt.AlignTop
        PostIcon { anchors.centerIn: parent; glyph: "more"; size: 24; color: header.mutedColor }
        TapHandler { onTapped: header.menuRequested() }
    }
}
