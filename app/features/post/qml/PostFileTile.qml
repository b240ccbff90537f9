import QtQuick
import QtQuick.Layouts
import Quorvel

// A file of a post: the PDF mark, its name and size.
Rectangle {
    id: tile

    required property var file
    property AppTheme theme
    property bool enabled: true

    signal opened()

    radius: 16
    color: tile.theme ? Qt.darker(tile.theme.surface, 1.04) : "#EEF1F3"
    implicitHeight: column.implicitHeight + 32

    function sizeText(bytes) {
        if (bytes >= 1024 * 1024) return (bytes / (1024 * 1024)).toFixed(1) + " MB"
        if (bytes >= 1024) return Math.round(bytes / 1024) + " KB"
        return bytes + " B"
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 4
        PostIcon { glyph: "file"; size: 28; color: "#C62828" }
        StyledText {
            Layout.fillWidth: true
            textStyle: TypeScale.bodyMedium
            text: tile.file.name
            elide: Text.ElideRight
            maximumLineCount: 1
            color: tile.theme ? tile.theme.onSurface : "#191C1D"
        }
        StyledText {
            textStyle: TypeScale.labelSmall
            text: "PDF " + tile.sizeText(tile.file.size)
            color: tile.theme ? tile.theme.onSurfaceVariant : "#40484C"
        }
    }
    TapHandler { enabled: tile.enabled; onTapped: tile.opened() }
}
