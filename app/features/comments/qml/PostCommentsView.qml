import QtQuick
import QtQuick.Layouts
import Quorvel

// A post with its comments and the comment composer. As a page it carries
// a bar with the close button, the channel's name and the post menu; in a
// sheet the post's own header has the menu button.
FocusScope {
    id: view

    // The page the view sits on (its route gives the post).
    required property Item hostPage
    property AppTheme theme
    property bool asPage: false
    property string commentIdToShow: ""
    // On a page of many posts: the post's id and the page's state, which
    // knows it (otherwise the page's route gives the post).
    property string postId: ""
    property PostViewsState postSource: null
    property var scope: typeof shellScope !== "undefined" ? shellScope : null
    readonly property PostCommentsState commentsState: comments
    readonly property var post: comments.post

    signal closeRequested()
    signal postMenuRequested()

    objectName: "postCommentsView"

    PostCommentsState {
        id: comments
        page: view.hostPage
        postId: view.postId
        postSource: view.postSource
        // In a sheet the comment to show is the one it was opened for, if any.
        Component.onCompleted: if (!view.asPage) comments.commentIdToShow = view.commentIdToShow
        onScrollToIndexRequested: (index, alignment) => view.scrollToIndex(index, alignment)
        onScrollToEndRequested: view.scrollToEnd()
        // Over a pager of posts: a post deleted meanwhile takes its comments away.
        onPostMissing: view.closeRequested()
    }

    function openCommentMenu(commentId) {
        if (view.scope && view.scope.sheets)
            view.scope.sheets.openAppBottomSheet(menuComponent, { commentId: commentId })
    }
    Component {
        id: menuComponent
        CommentMenuSheet { vm: comments; theme: view.theme }
    }

    function animateTo(to) {
        const end = Math.max(list.originY, list.contentHeight + list.originY - list.height)
        scroll.from = list.contentY
        scroll.to = Math.max(list.originY, Math.min(to, end))
        scroll.restart()
    }
    function scrollToIndex(index, alignment) {
        const from = list.contentY
        list.positionViewAtIndex(index, alignment === 0 ? ListView.Beginning : ListView.Center)
        const to = list.contentY
        list.contentY = from
        view.animateTo(to)
    }
    function scrollToEnd() {
        view.animateTo(list.contentHeight + list.originY - list.height)
    }
    NumberAnimation {
        id: scroll
        target: list; property: "contentY"; duration: 300
        easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        // The list's height estimate may have moved under the scroll.
        onFinished: list.returnToBounds()
    }

    Rectangle { anchors.fill: parent; color: view.theme ? view.theme.pageBackground : "#D5E4EB"; visible: view.asPage }

    Rectangle {
        id: bar
        visible: view.asPage
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: view.asPage ? 56 : 0
        color: view.theme ? view.theme.appBarBackground : "#F8FAFA"
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            Item {
                objectName: "commentsClose"
                implicitWidth: 40; implicitHeight: 40
                CommentIcon { anchors.centerIn: parent; glyph: "close"; color: view.theme ? view.theme.onSurface : "black" }
                TapHandler { onTapped: view.closeRequested() }
            }
            StyledText {
                objectName: "commentsChannelName"
                Layout.fillWidth: true
                textStyle: TypeScale.titleLarge
                elide: Text.ElideRight
                text: view.post.channelName ?? ""
                color: view.theme ? view.theme.onSurface : "#191C1D"
                TapHandler { onTapped: comments.openChannel(view.post.channelId ?? "") }
            }
            Item {
                objectName: "commentsPostMenu"
                implicitWidth: 40; implicitHeight: 40
                CommentIcon { anchors.centerIn: parent; glyph: "more"; color: view.theme ? view.theme.onSurface : "black" }
                TapHandler { onTapped: view.postMenuRequested() }
            }
        }
    }

    Item {
        id: body
        anchors { top: bar.bottom; bottom: composer.top; horizontalCenter: parent.horizontalCenter }
        width: Math.min(764, view.width)

        ListView {
            id: list
            objectName: "commentsList"
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: comments.comments
            onMovementStarted: comments.clearFocus()
            header: Column {
                width: list.width
                topPadding: view.asPage ? 8 : 0
                CommentsPostCard {
                    width: parent.width
                    vm: comments
                    theme: view.theme
                    asPage: view.asPage
                    onMenuRequested: view.postMenuRequested()
                }
                Item { width: 1; height: 12 }
            }
            delegate: Column {
                required property var entry
                required property int index
                width: list.width
                CommentCard {
                    width: parent.width
                    entry: parent.entry
                    vm: comments
                    theme: view.theme
                    onMenuRequested: (id) => view.openCommentMenu(id)
                }
                Rectangle {
                    visible: !parent.entry.isLast
                    width: parent.width; height: 1
                    color: view.theme ? view.theme.outline : "#C0C8CC"
                    opacity: 0.4
                }
            }
            footer: Item {
                width: list.width
                height: comments.empty && comments.canComment ? notice.implicitHeight + 32 : 12
                ColumnLayout {
                    id: notice
                    objectName: "emptyCommentsNotice"
                    anchors.centerIn: parent
                    width: parent.width - 48
                    visible: comments.empty && comments.canComment && !comments.loading
                    spacing: 8
                    Image {
                        Layout.alignment: Qt.AlignHCenter
                        source: "file:" + Kit.assetsPath + "/vectors/standing.svg"
                        sourceSize.height: 120
                        fillMode: Image.PreserveAspectFit
                    }
                    StyledText {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        textStyle: TypeScale.titleMedium
                        wrapMode: Text.Wrap
                        text: comments.texts["4_9_comment_on_a_post_post_makeComment_title"]
                        color: view.theme ? view.theme.onSurface : "#191C1D"
                    }
                    StyledText {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: comments.texts["4_9_comment_on_a_post_post_makeComment_helpText"]
                        color: view.theme ? view.theme.onSurfaceVariant : "#40484C"
                    }
                }
                ProgressRing {
                    width: 32; height: 32
                    objectName: "commentsLoading"
                    anchors.centerIn: parent
                    visible: comments.empty && comments.canComment && comments.loading
                }
            }
        }

        MentionSuggestionPanel {
            anchors.fill: parent
            visible: comments.canComment && comments.mentions.query !== ""
            search: comments.mentions
            theme: view.theme
            texts: comments.texts
            onBack: comments.closeMentions()
            onPicked: (id) => {
                const text = comments.pickMention(composer.field.text, id)
                composer.field.text = text
                composer.field.cursorPosition = text.length
                composer.field.forceActiveFocus()
            }
        }
    }

    Rectangle {
        anchors.fill: composer
        color: view.theme ? view.theme.surface : "#F8FAFA"
    }
    CommentComposer {
        id: composer
        anchors { left: body.left; right: body.right; bottom: parent.bottom }
        vm: comments
        theme: view.theme
    }
}
