import QtQuick
import QtQuick.Templates as T
import Quorvel

// One tab: its label in the title style, the current one in the primary
// colour over a primary underline, the others muted.
T.TabButton {
    id: control

    readonly property color labelColor: !control.enabled ? ControlStyle.disabledText
                                        : control.checked ? ControlStyle.textButton
                                        : ControlStyle.onSurfaceVariant

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: 12
    horizontalPadding: 16
    spacing: 6
    font.family: ControlStyle.fontFamily
    font.pixelSize: TypeScale.titleSmall.size
    font.letterSpacing: TypeScale.titleSmall.letterSpacing
    font.bold: true

    icon.width: 20
    icon.height: 20
    icon.color: control.labelColor

    contentItem: ControlLabel {
        control: control
        color: control.labelColor
    }

    background: ControlBackground {
        implicitHeight: 48
        control: control
        stateColor: control.labelColor
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 3
            visible: control.checked
            color: ControlStyle.textButton
        }
    }
}
