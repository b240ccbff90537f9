import QtQuick
import QtQuick.Controls
import Quorvel

// The strip of videos above the home feed's posts: up to ten videos of the
// reels, then a see-all tile; a skeleton while the reels first load; nothing
// when there is no video. Place it in a page; it finds its route itself.
Item {
    id: shelf

    property KitColors colors: KitColors {}
    readonly property string display: shelfState.display

    objectName: "homeVideoShelf"
    implicitWidth: parent ? parent.width : 0
    implicitHeight: display === "hidden" ? 0 : 193
    visible: display !== "hidden"

    HomeVideoShelfState { id: shelfState; page: shelf }

    // Skeleton: four still boxes.
    Row {
        objectName: "homeVideoShelfSkeleton"
        visible: shelf.display === "skeleton"
        x: 16; y: 16
        spacing: 8
        Repeater {
            model: 4
            Rectangle { width: 118; height: 193 - 16; radius: 12; color: shelf.colors.surface }
        }
    }

    ListView {
        objectName: "homeVideoShelfEntries"
        visible: shelf.display === "entries"
        anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 16 }
        orientation: ListView.Horizontal
        spacing: 8
        clip: true
        model: shelfState.entries
        footer: Item {
            width: 126 + 8
            height: 193 - 16
            Rectangle {
                objectName: "homeVideoShelfSeeAll"
                x: 8
                width: 126; height: parent.height
                radius: 12
                color: shelf.colors.surface
                Column {
                    anchors.centerIn: parent
                    spacing: 6
                    Text { color: palette.windowText; anchors.horizontalCenter: parent.horizontalCenter; text: "\u25B6"; font.pixelSize: 20 }
                    Text { color: palette.windowText; anchors.horizontalCenter: parent.horizontalCenter; text: shelfState.texts["4_0_main_app_navigation_navigation_videos_label"] || "Videos" }
                }
                MouseArea { anchors.fill: parent; onClicked: shelfState.openAll() }
            }
        }
        delegate: Item {
            id: tile
            required property var modelData
            width: 126
            height: 193 - 16
            objectName: "home_video_shelf_" + modelData.attachmentId
            Rectangle {
                anchors.fill: parent
                radius: 12
                clip: true
                color: shelf.colors.surface
                // Without a usable blur hash the tile stays a plain box.
                VideoThumbnailImage {
                    objectName: "shelfThumbnail"
                    anchors.fill: parent
                    visible: tile.modelData.blurHash !== ""
                    videoId: visible ? tile.modelData.videoId : ""
                    blurHash: tile.modelData.blurHash
                    requestWidth: 354
                    requestHeight: 532
                }
                Text {
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 8 }
                    text: tile.modelData.title
                    color: "white"
                    style: Text.Outline
                    styleColor: "#80000000"
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 12
                }
                Text { anchors.centerIn: parent; text: "\u25B6"; color: "white"; font.pixelSize: 24 }
            }
            MouseArea { anchors.fill: parent; onClicked: shelfState.openEntry(tile.modelData.index) }
        }
    }
}
