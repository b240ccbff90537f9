import QtQuick
import Quorvel

// One row of a side menu: icon, title and, when given, a count at the end.
Item {
    id: row

    property string iconName
    property string title
    property string count: ""
    property AppTheme theme

    signal clicked()

    width: parent ? parent.width : 300
    height: 48

    DashboardIcon {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        name: row.iconName
        size: 22
        color: row.theme ? row.theme.onSurfaceVariant : "#40484C"
    }
    StyledText {
        objectName: "rowTitle"
        textStyle: TypeScale.labelLarge
        anchors.left: parent.left
        anchors.leftMargin: 54
        anchors.right: countText.left
        anchors.verticalCenter: parent.verticalCenter
        text: row.title
        elide: Text.ElideRight
        color: row.theme ? row.theme.onSurface : "#191C1D"
    }
    StyledText {
        id: countText
        objectName: "rowCount"
        textStyle: TypeScale.bodyMedium
        visible: row.count !== ""
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: row.count
        color: row.theme ? row.theme.onSurfaceVariant : "#40484C"
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: row.clicked()
    }
}
