import QtQuick
import QtQuick.Layouts
import Quorvel

// One person to mention: picture (or initials), full name and country.
Item {
    id: tile

    required property var person
    property AppTheme theme

    signal picked(string personId)

    objectName: "mentionTile:" + (tile.person.id ?? "")
    implicitHeight: 56

    RowLayout {
        anchors.fill: parent
        spacing: 12
        PostAvatar {
            radius: 20
            imageId: tile.person.pictureId ?? ""
            initials: Kit.userInitials(tile.person.fullName ?? "")
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            StyledText {
                Layout.fillWidth: true
                textStyle: TypeScale.titleSmall
                elide: Text.ElideRight
                text: tile.person.fullName ?? ""
                color: tile.theme ? tile.theme.onSurface : "#191C1D"
            }
            StyledText {
                Layout.fillWidth: true
                textStyle: TypeScale.bodySmall
                elide: Text.ElideRight
                visible: text !== ""
                text: tile.person.country ?? ""
                color: tile.theme ? tile.theme.onSurfaceVariant : "#40484C"
            }
        }
    }
    TapHandler { onTapped: tile.picked(tile.person.id) }
}
