import QtQuick
import QtQuick.Layouts
import Quorvel

// One comment: author and age with the menu, the text with mentions as
// names, and the like button with the count. A highlighted comment fades
// from the highlight colour to the card's over 3 seconds.
Rectangle {
    id: card

    required property var entry
    required property PostCommentsState vm
    property AppTheme theme
    readonly property color surface: card.theme ? card.theme.surface : "#F8FAFA"
    readonly property color highlight: card.theme ? Qt.lighter(card.theme.primary, 1.9) : "#CDE5F2"
    readonly property bool highlighted: card.entry.id === card.vm.highlightedId
    property bool highlightShown: false
    property real fade: 1

    signal menuRequested(string commentId)

    objectName: "commentCard:" + card.entry.id
    implicitHeight: column.implicitHeight + 24
    radius: (card.entry.isFirst || card.entry.isLast) ? 12 : 0
    color: Qt.rgba(card.highlight.r + (card.surface.r - card.highlight.r) * card.fade,
                   card.highlight.g + (card.surface.g - card.highlight.g) * card.fade,
                   card.highlight.b + (card.surface.b - card.highlight.b) * card.fade, 1)

    // Square corners where the card meets its neighbours.
    Rectangle {
        visible: card.radius > 0 && !card.entry.isFirst
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: card.radius; color: card.color
    }
    Rectangle {
        visible: card.radius > 0 && !card.entry.isLast
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: card.radius; color: card.color
    }

    onHighlightedChanged: {
        if (!card.highlighted)
            return
        if (card.highlightShown)
            return
        card.highlightShown = true
        card.fade = 0
        fadeIn.restart()
    }
    Component.onCompleted: if (card.highlighted) card.highlightedChanged()
    NumberAnimation {
        id: fadeIn
        target: card; property: "fade"; from: 0; to: 1; duration: 3000
        onFinished: card.vm.highlightDone(card.entry.id)
    }

    Connections {
        target: card.vm
        function onLikeSent(commentId) { if (commentId === card.entry.id) pulse.restart() }
    }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            PostAvatar {
                objectName: "commentAvatar"
                radius: 18
                imageId: card.entry.ownerPictureId ?? ""
                initials: Kit.userInitials(card.entry.ownerName ?? "")
                TapHandler { enabled: !card.entry.isOwn; onTapped: card.vm.openProfile(card.entry.ownerId) }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                StyledText {
                    objectName: "commentAuthor"
                    Layout.fillWidth: true
                    textStyle: TypeScale.titleSmall
                    elide: Text.ElideRight
                    text: card.entry.ownerName ?? ""
                    color: card.theme ? card.theme.onSurface : "#191C1D"
                }
                StyledText {
                    objectName: "commentTime"
                    Layout.fillWidth: true
                    textStyle: TypeScale.bodySmall
                    elide: Text.ElideRight
                    color: card.theme ? card.theme.onSurfaceVariant : "#40484C"
                    readonly property var at: card.entry.createdAt ?? new Date()
                    text: card.entry.isUpdated
                          ? card.vm.texts["4_1_common_labels_and_buttons_common_edited_label"] + " "
                            + Kit.relativeTimeLabel(card.entry.updatedAt ?? at)
                          : Kit.relativeTimeLabel(at)
                }
                TapHandler { enabled: !card.entry.isOwn; onTapped: card.vm.openProfile(card.entry.ownerId) }
            }
            Item {
                objectName: "commentMenuButton"
                implicitWidth: 40; implicitHeight: 40
                CommentIcon { anchors.centerIn: parent; glyph: "more"; size: 22; color: card.theme ? card.theme.onSurfaceVariant : "#40484C" }
                TapHandler { onTapped: card.menuRequested(card.entry.id) }
            }
        }

        LinkifiedText {
            objectName: "commentText"
            Layout.fillWidth: true
            opener: card.vm.links
            plainText: card.entry.text ?? ""
            color: card.theme ? card.theme.onSurface : "#191C1D"
            colors: KitColors { primary: card.theme ? card.theme.primary : "#0395CC" }
        }

        RowLayout {
            spacing: 8
            Item {
                objectName: "commentLikeButton"
                implicitWidth: 32; implicitHeight: 32
                CommentIcon {
                    id: heart
                    anchors.centerIn: parent
                    glyph: "heart"; size: 20
                    color: card.entry.isLiked ? (card.theme ? card.theme.primary : "#0395CC")
                                              : (card.theme ? card.theme.outline : "#72777F")
                }
                TapHandler { onTapped: card.vm.toggleLike(card.entry.id) }
                SequentialAnimation {
                    id: pulse
                    NumberAnimation { target: heart; property: "scale"; from: 1; to: 1.2; duration: 300 }
                    NumberAnimation { target: heart; property: "scale"; from: 1.2; to: 1; duration: 300 }
                }
            }
            StyledText {
                objectName: "commentLikeCount"
                textStyle: TypeScale.bodySmall
                color: card.theme ? card.theme.onSurfaceVariant : "#40484C"
                text: card.entry.likeText ?? ""
            }
        }
    }

    // Long press opens the menu too.
    TapHandler { onLongPressed: card.menuRequested(card.entry.id) }
}
