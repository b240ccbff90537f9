import QtQuick
import QtQuick.Controls
import Quorvel

// One consent answer: a radio, the label and its description below.
Item {
    id: choice

    property AppTheme theme
    property string label
    property string description
    property bool checked: false
    signal chosen()

    width: parent ? parent.width : 300
    height: Math.max(radio.height, texts.implicitHeight) + 12

    RadioButton {
        id: radio
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        checked: choice.checked
        onClicked: choice.chosen()
    }
    Column {
        id: texts
        anchors { left: radio.right; leftMargin: 4; right: parent.right; verticalCenter: parent.verticalCenter }
        Text { width: parent.width; text: choice.label; font.pixelSize: 16; font.bold: true; color: choice.theme ? choice.theme.onSurface : "black" }
        Text { width: parent.width; text: choice.description; wrapMode: Text.WordWrap; font.pixelSize: 14; color: choice.theme ? choice.theme.onSurfaceVariant : "#40484C" }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: choice.chosen()
    }
}
