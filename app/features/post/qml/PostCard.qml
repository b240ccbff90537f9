import QtQuick
import QtQuick.Layouts
import Quorvel

// A post in a list: header, media, text, files and the reaction bar in a
// card; a pinned post glows. Taps open the post; its reading time counts
// while it stays on screen (the list reports its visibility).
Item {
    id: card

    required property var post
    required property PostViewsState views
    property AppTheme theme
    property string heroTag: ""
    property bool expanded: false
    property int attachmentIndex: 0

    signal menuRequested()

    objectName: "postCard:" + card.post.id
    implicitHeight: frame.implicitHeight + 16

    function open(comments) {
        card.views.openPost(card.post.id, card.attachmentIndex, comments, card.heroTag)
    }

    // The pinned glow.
    Rectangle {
        id: glow
        anchors.fill: frame
        anchors.margins: -4
        radius: 16
        visible: card.post.pinned
        color: "transparent"
        border.width: 4
        border.color: card.theme ? card.theme.primary : "#0395CC"
        SequentialAnimation on opacity {
            running: card.post.pinned
            loops: Animation.Infinite
            NumberAnimation { from: 0.1; to: 0.4; duration: 2000; easing.type: Easing.InOutCubic }
            NumberAnimation { from: 0.4; to: 0.1; duration: 2000; easing.type: Easing.InOutCubic }
        }
    }

    Rectangle {
        id: frame
        x: 16
        y: 8
        width: card.width - 32
        implicitHeight: content.implicitHeight
        height: implicitHeight
        radius: 12
        color: card.theme ? card.theme.surface : "white"
        border.color: card.theme ? Qt.rgba(0, 0, 0, 0.06) : "#E0E0E0"
        clip: true

        ColumnLayout {
            id: content
            width: parent.width
            spacing: 0

            PostCardHeader {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 16
                post: card.post
                views: card.views
                theme: card.theme
                onMenuRequested: card.menuRequested()
                viewPost: () => card.open(true)
            }

            PostAttachmentPager {
                id: pager
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 12
                Layout.preferredHeight: Math.min(300, (card.Window.height > 0 ? card.Window.height : 1200) / 4)
                visible: card.post.media.length > 0
                media: card.post.media
                host: card.views
                onCurrentIndexChanged: card.attachmentIndex = pager.currentIndex
                onTapped: (index) => card.open(false)
            }

            ExpandablePostText {
                objectName: "postBody"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 12
                visible: card.post.body !== ""
                opener: card.views.links
                fullText: card.post.body
                expanded: card.expanded
                seeMoreLabel: card.views.texts["4_1_common_labels_and_buttons_common_seeMore_label"] ?? "See more"
                seeLessLabel: card.views.texts["4_1_common_labels_and_buttons_common_seeLess_label"] ?? "See less"
                colors: KitColors { primary: card.theme ? card.theme.primary : "#0395CC" }
                onTapped: card.open(false)
                onExpandRequested: { card.expanded = true; card.views.cardExpanded(card.post.id, true) }
                onCollapseRequested: { card.expanded = false; card.views.cardExpanded(card.post.id, false) }
            }

            Repeater {
                model: card.post.files
                delegate: PostFileTile {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.topMargin: 8
                    file: modelData
                    theme: card.theme
                    onOpened: card.views.openFile(modelData.id)
                }
            }

            PostActionsBar {
                Layout.fillWidth: true
                Layout.topMargin: 4
                post: card.post
                views: card.views
                theme: card.theme
                onCommentsRequested: card.open(true)
            }
        }
    }

    Component.onDestruction: card.views.cardRemoved(card.post.id)
}
