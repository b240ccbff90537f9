import QtQuick
import Quorvel

// A card with a person of a report: the picture, the name in bold and a
// date below it; a tap opens the person's profile.
Rectangle {
    id: row

    property AppTheme theme
    property var person: ({})
    signal tapped(string personId)

    width: parent ? parent.width : 400
    height: 72
    radius: 12
    color: row.theme ? row.theme.surface : "#FFFFFF"
    border.color: row.theme ? Qt.rgba(row.theme.outline.r, row.theme.outline.g, row.theme.outline.b, 0.3) : "#DDE3E6"

    UserAvatar {
        id: avatar
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        radius: 24
        name: row.person.name ?? ""
        imageSource: (row.person.pictureId ?? "") !== "" ? "image://authorized/image/" + row.person.pictureId + "?width=96" : ""
    }
    Column {
        anchors { left: avatar.right; leftMargin: 12; right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
        Text {
            objectName: "personName"
            width: parent.width
            text: row.person.name ?? ""
            elide: Text.ElideRight
            font.weight: Font.Bold
            font.pixelSize: 15
            color: row.theme ? row.theme.onSurface : "#191C1D"
        }
        Text {
            width: parent.width
            text: row.person.date ?? ""
            font.pixelSize: 13
            color: row.theme ? row.theme.onSurfaceVariant : "#40484C"
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: row.tapped(row.person.id ?? "")
    }
}
