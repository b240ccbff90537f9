import QtQuick
import QtQuick.Controls
import Quorvel

// A labelled value with a pen button that opens its editing page.
Item {
    id: row

    property AppTheme theme
    property string label: ""
    property string value: ""
    signal editClicked()

    width: parent ? parent.width : 300
    implicitHeight: Math.max(labelText.implicitHeight + valueText.implicitHeight + 4, pen.height)

    Text {
        id: labelText
        anchors { left: parent.left; right: pen.left; top: parent.top }
        text: row.label
        color: row.theme ? row.theme.onSurface : "#191C1D"
        font.pixelSize: 15
        font.weight: Font.Medium
    }
    Text {
        id: valueText
        objectName: "value"
        anchors { left: parent.left; right: pen.left; top: labelText.bottom; topMargin: 4 }
        text: row.value
        wrapMode: Text.WordWrap
        color: row.theme ? row.theme.onSurfaceVariant : "#40484C"
        font.pixelSize: 14
    }
    ToolButton {
        focusPolicy: Qt.NoFocus
        id: pen
        objectName: "editButton"
        anchors { right: parent.right; top: parent.top }
        text: "\u270E"
        font.pixelSize: 18
        onClicked: row.editClicked()
    }
}
