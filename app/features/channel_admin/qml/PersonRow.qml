import QtQuick
import QtQuick.Controls
import Quorvel

// A person of the channel lists: an avatar 40 across with their initials,
// the name with the country below, and whatever the row shows at its end.
Item {
    id: row

    property AppTheme theme
    property var person: ({})
    property string subtitle: person.country ?? ""
    // A line above the name (when the request was made).
    property string overline: ""
    property alias trailing: trailingRow.data
    signal tapped()

    width: parent ? parent.width : 300
    implicitHeight: Math.max(44, texts.implicitHeight)

    MouseArea {
        anchors.fill: parent
        onClicked: row.tapped()
    }
    Rectangle {
        id: avatar
        objectName: "personAvatar"
        width: 40
        height: 40
        radius: 20
        anchors.verticalCenter: parent.verticalCenter
        color: row.theme ? Qt.rgba(row.theme.primary.r, row.theme.primary.g, row.theme.primary.b, 0.18) : "#BDE9FF"
        Text {
            objectName: "initials"
            anchors.centerIn: parent
            text: row.person.initials ?? ""
            color: row.theme ? row.theme.primary : "#00677F"
            font.pixelSize: 15
            font.weight: Font.Medium
        }
    }
    Column {
        id: texts
        anchors { left: avatar.right; leftMargin: 12; right: trailingRow.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
        Text {
            objectName: "overline"
            width: parent.width
            visible: text !== ""
            text: row.overline
            color: row.theme ? row.theme.onSurfaceVariant : "#40484C"
            font.pixelSize: 12
        }
        Text {
            objectName: "personName"
            width: parent.width
            text: row.person.fullName ?? ""
            elide: Text.ElideRight
            color: row.theme ? row.theme.onSurface : "#191C1D"
            font.pixelSize: 15
        }
        Text {
            width: parent.width
            visible: text !== ""
            text: row.subtitle
            wrapMode: Text.WordWrap
            color: row.theme ? row.theme.onSurfaceVariant : "#40484C"
            font.pixelSize: 13
        }
    }
    Row {
        id: trailingRow
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        spacing: 8
    }
}
