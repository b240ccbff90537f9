import QtQuick
import QtQuick.Layouts
import Quorvel

// A post without images or videos, as a page of its own: the post whole,
// its files and reactions. Escape and the back button close it.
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

    Rectangle { anchors.fill: parent; color: page.theme ? page.theme.pageBackground : "#D5E4EB" }

    Rectangle {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 56
        color: page.theme ? page.theme.appBarBackground : "#F8FAFA"
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            Item {
                objectName: "plainBack"
                implicitWidth: 40; implicitHeight: 40
                KitIcon { anchors.centerIn: parent; name: "arrowLeft"; color: page.theme ? page.theme.onSurface : "black" }
                TapHandler { onTapped: detail.close() }
            }
            StyledText {
                Layout.fillWidth: true
                textStyle: TypeScale.titleLarge
                elide: Text.ElideRight
                text: page.post.title ?? ""
                color: page.theme ? page.theme.onSurface : "#191C1D"
            }
        }
    }

    Flickable {
        anchors { top: bar.bottom; bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
        width: Math.min(764, page.width)
        contentHeight: column.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12
            PostCardHeader {
                Layout.fillWidth: true
                visible: page.post.id !== undefined
                post: page.post
                views: detail
                theme: page.theme
                onMenuRequested: page.openMenu()
            }
            LinkifiedText {
                objectName: "plainBody"
                Layout.fillWidth: true
                opener: detail.links
                plainText: page.post.body ?? ""
                color: page.theme ? page.theme.onSurface : "#191C1D"
                colors: KitColors { primary: page.theme ? page.theme.primary : "#0395CC" }
            }
            Repeater {
                model: page.post.files ?? []
                delegate: PostFileTile {
                    required property var modelData
                    Layout.fillWidth: true
                    file: modelData
                    theme: page.theme
                    onOpened: detail.openFile(modelData.id)
                }
            }
            PostActionsBar {
                Layout.fillWidth: true
                visible: page.post.id !== undefined
                post: page.post
                views: detail
                theme: page.theme
            }
        }
    }
}
