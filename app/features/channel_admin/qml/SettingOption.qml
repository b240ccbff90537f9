import QtQuick
import QtQuick.Controls
import Quorvel

// One option of a setting: a radio button with the option's title above its
// explanation. A tap anywhere on the row picks it.
Item {
    id: option

    property AppTheme theme
    property string title: ""
    property string explanation: ""
    property bool checked: false
    property bool dimmed: false
    signal picked()

    width: parent ? parent.width : 300
    implicitHeight: Math.max(radio.implicitHeight, texts.implicitHeight) + 8
    opacity: option.dimmed ? 0.5 : 1

    RadioButton {

        focusPolicy: Qt.NoFocus
        id: radio
        objectName: "radio"
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        checked: option.checked
        autoExclusive: false
        // The shown choice follows the channel, not the click.
        onClicked: { checked = Qt.binding(() => option.checked); option.picked() }
    }
    Column {
        id: texts
        anchors { left: radio.right; right: parent.right; verticalCenter: parent.verticalCenter }
        Text { text: option.title; color: option.theme ? option.theme.onSurface : "#191C1D"; font.pixelSize: 15 }
        Text {
            width: parent.width
            text: option.explanation
            wrapMode: Text.WordWrap
            color: option.theme ? option.theme.onSurfaceVariant : "#40484C"
            font.pixelSize: 13
        }
    }
    MouseArea {
        anchors { left: texts.left; right: parent.right; top: parent.top; bottom: parent.bottom }
        onClicked: option.picked()
    }
}
