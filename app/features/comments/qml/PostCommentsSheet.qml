import QtQuick
import Quorvel

// The comments of a post in a sheet over its media page: it opens at 80 %
// of the height (the handle drags it between 80 % and the full height) and
// closes on Escape, a tap above it or a drag down. It opens by itself when
// the page's route asks for the comments or for a comment to show. Pages
// pushed from it (an author, a report, an edit) cover it and leave it as it
// was when they close. Over a pager of posts the sheet is opened for one of
// them (`postSource` knows it) and closes when that post turns out deleted.
Item {
    id: sheet

    required property Item hostPage
    property AppTheme theme
    readonly property bool isOpen: loader.active
    // The share of the height the sheet takes.
    property real size: 0.8
    readonly property PostCommentsView view: loader.item
    // A page of many posts: its state, and the post the sheet is open for.
    property PostViewsState postSource: null
    property string postId: ""

    signal postMenuRequested()

    objectName: "postCommentsSheet"
    visible: loader.active
    z: 10

    function open(commentId, postId) {
        if (loader.active)
            return
        if (sheet.postSource !== null)
            sheet.postId = postId ?? ""
        sheet.size = 0.8
        loader.commentId = commentId ?? ""
        loader.active = true
    }
    function close() {
        loader.active = false
        if (sheet.hostPage)
            sheet.hostPage.forceActiveFocus()
    }

    CommentsSheetStart {
        page: sheet.hostPage
        onOpenRequested: (commentId, postId) => sheet.open(commentId, postId)
    }

    Rectangle {
        id: scrim
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.4)
        // A tap handler takes the taps of the views above it too (the
        // suggestions, the rows of the sheet): only one above the panel closes.
        TapHandler {
            onTapped: (eventPoint) => {
                const at = scrim.mapToItem(panel, eventPoint.position.x, eventPoint.position.y)
                if (at.y < 0 || at.x < 0 || at.x > panel.width)
                    sheet.close()
            }
        }
    }

    SheetFrame {
        id: frame
        anchors.fill: parent
        autofocus: false
        onCloseRequested: sheet.close()

        Rectangle {
            id: panel
            objectName: "commentsSheetPanel"
            width: Math.min(frame.width, 764)
            height: Math.round(frame.height * sheet.size)
            x: (frame.width - width) / 2
            y: frame.height - height
            radius: 28
            color: sheet.theme ? sheet.theme.surface : "#F8FAFA"
            clip: true

            Item {
                id: handle
                objectName: "commentsSheetHandle"
                width: parent.width
                height: 32
                Rectangle {
                    anchors.centerIn: parent
                    width: 32; height: 4; radius: 2
                    color: sheet.theme ? sheet.theme.onSurfaceVariant : "#40484C"
                }
                DragHandler {
                    id: drag
                    target: null
                    xAxis.enabled: false
                    property real startSize: 0.8
                    onActiveChanged: {
                        if (drag.active) {
                            drag.startSize = sheet.size
                        } else if (sheet.size < 0.6) {
                            sheet.close()
                        } else {
                            sheet.size = sheet.size < 0.9 ? 0.8 : 1.0
                        }
                    }
                    onTranslationChanged: sheet.size = Math.max(0.3, Math.min(1.0, drag.startSize - drag.translation.y / frame.height))
                }
            }

            Loader {
                id: loader
                property string commentId: ""
                anchors { left: parent.left; right: parent.right; top: handle.bottom; bottom: parent.bottom }
                active: false
                focus: true
                onLoaded: loader.item.forceActiveFocus()
                sourceComponent: PostCommentsView {
                    hostPage: sheet.hostPage
                    theme: sheet.theme
                    asPage: false
                    commentIdToShow: loader.commentId
                    postId: sheet.postId
                    postSource: sheet.postSource
                    onPostMenuRequested: sheet.postMenuRequested()
                    onCloseRequested: sheet.close()
                }
            }
        }
    }
}
