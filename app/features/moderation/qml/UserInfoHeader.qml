import QtQuick
import QtQuick.Controls
import Quorvel

// The head of the user information pages: the member's picture, name,
// place and phone number.
Item {
    id: head

    property AppTheme theme
    property var header: ({})
    property bool loading: false

    width: parent ? parent.width : 400
    implicitHeight: loading ? 48 : Math.max(80, texts.implicitHeight)

    BusyIndicator { anchors.centerIn: parent; visible: head.loading; running: visible }
    UserAvatar {
        id: avatar
        visible: !head.loading
        anchors.verticalCenter: parent.verticalCenter
        radius: 36
        name: head.header.initialsName ?? ""
        imageSource: (head.header.pictureId ?? "") !== "" ? "image://authorized/image/" + head.header.pictureId + "?width=144" : ""
    }
    Column {
        id: texts
        visible: !head.loading
        anchors { left: avatar.right; leftMargin: 16; right: parent.right; verticalCenter: parent.verticalCenter }
        spacing: 2
        Text {
            objectName: "headerName"
            width: parent.width
            text: head.header.name ?? ""
            elide: Text.ElideRight
            font.pixelSize: 20
            font.weight: Font.Medium
            color: head.theme ? head.theme.onSurface : "#191C1D"
        }
        Text {
            width: parent.width
            text: head.header.location ?? ""
            elide: Text.ElideRight
            font.pixelSize: 14
            color: head.theme ? head.theme.onSurfaceVariant : "#40484C"
        }
        Text {
            objectName: "headerPhone"
            visible: text !== ""
            text: head.header.phone ?? ""
            font.pixelSize: 14
            color: head.theme ? head.theme.onSurfaceVariant : "#40484C"
        }
    }
}
