import QtQuick
import QtQuick.Layouts
import Quorvel

// The row under a post: like, prayer and praise with their counts, and the
// number of comments, which opens them.
RowLayout {
    id: bar

    required property var post
    required property PostViewsState views
    property AppTheme theme
    property bool light: false

    signal commentsRequested()

    spacing: 0

    Connections {
        target: bar.views
        function onReactionDone(postId, kind, added) {
            if (postId !== bar.post.id || !added)
                return
            if (kind === "like") like.pulse()
            else if (kind === "prayer") prayer.pulse()
            else if (kind === "praise") praise.pulse()
        }
    }

    ReactionButton {
        id: like
        objectName: "reactionLike"
        glyph: "heart"; theme: bar.theme; light: bar.light
        active: bar.post.isLiked; count: bar.post.likeCount
        onToggled: bar.views.toggleReaction(bar.post.id, "like")
    }
    ReactionButton {
        id: prayer
        objectName: "reactionPrayer"
        glyph: "prayer"; theme: bar.theme; light: bar.light
        active: bar.post.isPrayed; count: bar.post.prayerCount
        onToggled: bar.views.toggleReaction(bar.post.id, "prayer")
    }
    ReactionButton {
        id: praise
        objectName: "reactionPraise"
        glyph: "praise"; theme: bar.theme; light: bar.light
        active: bar.post.isPraised; count: bar.post.praiseCount
        onToggled: bar.views.toggleReaction(bar.post.id, "praise")
    }
    Item { Layout.fillWidth: true }
    Row {
        objectName: "commentLabel"
        Layout.minimumHeight: 46
        Layout.rightMargin: 16
        spacing: 6
        StyledText {
            objectName: "commentLabelText"
            anchors.verticalCenter: parent.verticalCenter
            textStyle: TypeScale.labelSmall
            color: bar.light ? Qt.rgba(1, 1, 1, 0.54) : (bar.theme ? bar.theme.onSurfaceVariant : "#40484C")
            text: {
                const n = bar.post.commentCount
                const key = n === 1 ? "4_4_view_posts_common_comments_one" : "4_4_view_posts_common_comments_many"
                return (bar.views.texts[key] ?? key).replace("{x}", String(n))
            }
        }
        PostIcon {
            anchors.verticalCenter: parent.verticalCenter
            glyph: "comment"; size: 20
            color: bar.theme ? bar.theme.onSurfaceVariant : "#70787D"
        }
        TapHandler { onTapped: bar.commentsRequested() }
    }
}
