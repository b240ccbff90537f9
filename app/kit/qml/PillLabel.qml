import QtQuick
import Quorvel

// A short upper-cased label on a stadium shape.
Rectangle {
    id: pill
    property string text
    property KitColors colors: KitColors {}
    implicitWidth: label.implicitWidth + 24
    implicitHeight: label.implicitHeight + 8
    radius: height / 2
    color: colors.surfaceContainerHighest
    StyledText {
        id: label
        textStyle: TypeScale.labelSmall
        anchors.centerIn: parent
        text: pill.text.toUpperCase()
        letterSpacing: 1.1
        color: pill.colors.textOnSurfaceVariant
    }
}
