import QtQuick
import QtQuick.Templates as T
import Quorvel

// The application's button: tonal by default, the primary filled one when
// highlighted, a text button in the primary colour when flat.
T.Button {
    id: control

    readonly property color labelColor: !control.enabled ? ControlStyle.disabledText
                                        : control.flat ? ControlStyle.textButton
                                        : control.highlighted ? ControlStyle.onFilled
                                        : ControlStyle.onTonal

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: 8
    horizontalPadding: control.flat ? 12 : 24
    spacing: 8
    font.family: ControlStyle.fontFamily
    font.pixelSize: TypeScale.labelLarge.size
    font.letterSpacing: TypeScale.labelLarge.letterSpacing
    font.weight: Font.Medium

    icon.width: 18
    icon.height: 18
    icon.color: control.labelColor

    contentItem: ControlLabel {
        control: control
        color: control.labelColor
    }

    background: ControlBackground {
        implicitWidth: 64
        implicitHeight: 40
        control: control
        radius: height / 2
        fill: !control.enabled ? (control.flat ? "transparent" : ControlStyle.disabledFill)
              : control.flat ? "transparent"
              : control.highlighted ? ControlStyle.filled
              : ControlStyle.tonal
        stateColor: control.labelColor
    }
}
