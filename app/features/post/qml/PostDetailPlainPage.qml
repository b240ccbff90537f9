import QtQuick
import QtQuick.Layouts
import Quorvel

// A post without images or videos, as a page of its own: the post whole,
// its files and reactions, and its comments. Escape and the close button
// close it.
FocusScope {
    id: page

    property string routeName
    property AppTheme theme
    property var scope: typeof shellScope !== "undefined" ? shellScope : null
    readonly property var post: detail.post

    objectName: "page:PostDetailPlainRoute"

    PostDetailState { id: detail; page: page }

    function openMenu() {
        if (page.scope && page.scope.sheets)
            page.scope.sheets.openAppBottomSheet(menuComponent, { postId: page.post.id, attachmentId: "" })
    }
    Component {
        id: menuComponent
        PostMenuSheet { views: detail; theme: page.theme }
    }

    Component.onCompleted: page.forceActiveFocus()
    onVisibleChanged: if (page.visible) page.forceActiveFocus()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            event.accepted = true
            detail.close()
        }
    }

    // The post with its comments, as the whole page.
    PostCommentsView {
        anchors.fill: parent
        hostPage: page
        theme: page.theme
        asPage: true
        onCloseRequested: detail.close()
        onPostMenuRequested: page.openMenu()
    }
}
