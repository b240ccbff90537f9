import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// The people to mention while the composer's last word holds "@": a bar
// with a back arrow (which closes the panel) and the search's state.
Rectangle {
    id: panel

    required property MentionSearch search
    property AppTheme theme
    property var texts

    signal back()
    signal picked(string personId)

    objectName: "mentionPanel"
    color: panel.theme ? panel.theme.surface : "#F8FAFA"

    Item {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 48
        Item {
            objectName: "mentionPanelBack"
            width: 48; height: 48
            CommentIcon { anchors.centerIn: parent; glyph: "back"; size: 24; color: panel.theme ? panel.theme.onSurface : "black" }
            TapHandler { onTapped: panel.back() }
        }
    }

    Item {
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom }
        StyledText {
            objectName: "mentionPanelMessage"
            anchors.centerIn: parent
            width: parent.width - 32
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            visible: text !== ""
            color: panel.theme ? panel.theme.onSurfaceVariant : "#40484C"
            text: panel.search.status === "pending" ? "Searching for '" + panel.search.query.substring(1) + "'"
                : panel.search.status === "failed" ? "An error occurred"
                : panel.search.status === "done" && panel.search.people.length === 0
                    ? (panel.texts ? panel.texts["4_1_common_labels_and_buttons_common_nothing_found_label"] : "") : ""
        }
        ListView {
            objectName: "mentionPanelList"
            anchors.fill: parent
            anchors.margins: 16
            clip: true
            visible: panel.search.status === "done"
            model: panel.search.people
            delegate: MentionTile {
                required property var modelData
                width: ListView.view.width
                person: modelData
                theme: panel.theme
                onPicked: (id) => panel.picked(id)
            }
        }
    }
}
