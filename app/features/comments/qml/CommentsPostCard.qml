import QtQuick
import QtQuick.Layouts
import Quorvel

// The post at the head of its comments: the author with the post's age
// (and the post menu unless the page bar has it), the whole text, its files
// and the reactions.
Rectangle {
    id: card

    required property PostCommentsState vm
    property AppTheme theme
    property bool asPage: false
    readonly property var post: card.vm.post

    signal menuRequested()

    objectName: "commentsPostCard"
    color: card.theme ? card.theme.surface : "#F8FAFA"
    implicitHeight: column.implicitHeight + 24

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            PostAvatar {
                objectName: "commentsPostAvatar"
                radius: 24
                imageId: card.post.ownerPicture ? (card.post.ownerPicture.id ?? "") : ""
                initials: Kit.userInitials(card.post.ownerName ?? "")
                TapHandler { enabled: !card.post.isOwn; onTapped: card.vm.openProfile(card.post.ownerId) }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                StyledText {
                    objectName: "commentsPostAuthor"
                    Layout.fillWidth: true
                    textStyle: TypeScale.titleMedium
                    elide: Text.ElideRight
                    text: card.post.ownerName ?? ""
                    color: card.theme ? card.theme.onSurface : "#191C1D"
                }
                StyledText {
                    Layout.fillWidth: true
                    textStyle: TypeScale.labelMedium
                    elide: Text.ElideRight
                    text: card.post.createdAt ? Kit.relativeTimeLabel(card.post.createdAt) : ""
                    color: card.theme ? card.theme.onSurfaceVariant : "#40484C"
                }
                TapHandler { enabled: !card.post.isOwn; onTapped: card.vm.openProfile(card.post.ownerId) }
            }
            Item {
                objectName: "commentsPostMenuButton"
                visible: !card.asPage
                implicitWidth: 40; implicitHeight: 40
                CommentIcon { anchors.centerIn: parent; glyph: "more"; size: 24; color: card.theme ? card.theme.onSurfaceVariant : "#40484C" }
                TapHandler { onTapped: card.menuRequested() }
            }
        }
        LinkifiedText {
            objectName: "commentsPostBody"
            Layout.fillWidth: true
            opener: card.vm.links
            plainText: card.post.body ?? ""
            visible: plainText !== ""
            color: card.theme ? card.theme.onSurface : "#191C1D"
            colors: KitColors { primary: card.theme ? card.theme.primary : "#0395CC" }
        }
        Repeater {
            model: card.post.files ?? []
            delegate: PostFileTile {
                required property var modelData
                Layout.fillWidth: true
                file: modelData
                theme: card.theme
                onOpened: card.vm.openFile(modelData.id)
            }
        }
        PostActionsBar {
            Layout.fillWidth: true
            visible: card.post.id !== undefined
            post: card.post
            views: card.vm
            theme: card.theme
        }
    }
}
