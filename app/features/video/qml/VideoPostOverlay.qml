import QtQuick
import QtQuick.Layouts
import Quorvel

// The post over a page of a video pager, as the post's own page shows it: a
// top bar with the close button (not in the reels), the channel and the
// post menu; at the bottom the author, the text, the video's controls and
// the reactions. Fades out while the member watches without it.
Item {
    id: overlay

    required property var post
    required property VideoPagerState views
    property VideoPlayback playback
    property AppTheme theme
    property bool immersive: false
    // The reels opened over another page: the bar leads with a way back
    // (the reels themselves have no close button).
    property bool backShown: false

    signal closeRequested()
    signal menuRequested()
    signal commentsRequested()
    signal immersiveToggled()

    objectName: "videoPostOverlay"
    opacity: overlay.immersive ? 0 : 1
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 300 } }

    Rectangle {
        id: topBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 56
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 200 / 255) }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 50 / 255) }
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            Item {
                objectName: "videoPostClose"
                visible: overlay.views !== null && overlay.views.closable
                implicitWidth: 40; implicitHeight: 40
                PostIcon { anchors.centerIn: parent; glyph: "close"; color: "white" }
                TapHandler { onTapped: overlay.closeRequested() }
            }
            Item {
                objectName: "videoPostBack"
                visible: overlay.backShown && overlay.views !== null && !overlay.views.closable
                implicitWidth: 40; implicitHeight: 40
                Text {
                    anchors.centerIn: parent
                    text: "\u2190"
                    color: "white"
                    font.pixelSize: 22
                }
                TapHandler { onTapped: overlay.closeRequested() }
            }
            StyledText {
                objectName: "videoPostChannelName"
                Layout.fillWidth: true
                textStyle: TypeScale.titleLarge
                color: "white"
                elide: Text.ElideRight
                text: overlay.post.channelName ?? ""
                TapHandler { onTapped: overlay.views.openChannel(overlay.post.channelId ?? "") }
            }
            Item {
                objectName: "videoPostMenuButton"
                implicitWidth: 40; implicitHeight: 40
                PostIcon { anchors.centerIn: parent; glyph: "more"; color: "white" }
                TapHandler { onTapped: overlay.menuRequested() }
            }
        }
    }

    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: panel.implicitHeight + 24
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0) }
            GradientStop { position: 0.3; color: Qt.rgba(0, 0, 0, 100 / 255) }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 200 / 255) }
        }
        TapHandler { onTapped: overlay.immersiveToggled() }
        ColumnLayout {
            id: panel
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
            spacing: 8
            RowLayout {
                objectName: "videoPostAuthor"
                spacing: 12
                PostAvatar {
                    radius: 20
                    imageId: overlay.post.ownerPicture ? (overlay.post.ownerPicture.id ?? "") : ""
                    initials: Kit.userInitials(overlay.post.ownerName ?? "")
                }
                ColumnLayout {
                    spacing: 0
                    StyledText {
                        objectName: "videoPostOwnerName"
                        textStyle: TypeScale.titleMedium
                        color: "white"
                        text: overlay.post.ownerName ?? ""
                    }
                    StyledText {
                        textStyle: TypeScale.bodySmall
                        color: "white"
                        text: overlay.post.createdAt ? Kit.relativeTimeLabel(overlay.post.createdAt) : ""
                    }
                }
                TapHandler { onTapped: overlay.views.openProfile(overlay.post.ownerId ?? "") }
            }
            LinkifiedText {
                objectName: "videoPostBody"
                Layout.fillWidth: true
                opener: overlay.views ? overlay.views.links : null
                plainText: overlay.post.body ?? ""
                color: "white"
                colors: KitColors { primary: "#8FD3FF" }
                visible: plainText !== ""
            }
            VideoControls {
                Layout.fillWidth: true
                playback: overlay.playback
            }
            PostActionsBar {
                Layout.fillWidth: true
                visible: overlay.post.id !== undefined
                post: overlay.post
                views: overlay.views
                theme: overlay.theme
                light: true
                onCommentsRequested: overlay.commentsRequested()
            }
        }
    }
}
