import QtQuick
import QtQuick.Templates as T
import Quorvel

// The application's switch: a track in the primary colour with a light
// handle when on, an outlined track with a muted handle when off.
T.Switch {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    padding: 6
    spacing: 8
    font.family: ControlStyle.fontFamily
    font.pixelSize: TypeScale.bodyMedium.size

    indicator: Rectangle {
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: 44
        implicitHeight: 24
        radius: height / 2
        color: !control.enabled ? ControlStyle.disabledFill
               : control.checked ? ControlStyle.filled : ControlStyle.surfaceVariant
        border.width: control.checked ? 0 : 2
        border.color: control.enabled ? ControlStyle.outline : ControlStyle.disabledText

        Rectangle {
            readonly property real travel: parent.width - width - 8
            x: 4 + (control.visualPosition * travel)
            anchors.verticalCenter: parent.verticalCenter
            width: control.checked ? 18 : 14
            height: width
            radius: width / 2
            color: !control.enabled ? ControlStyle.disabledText
                   : control.checked ? ControlStyle.onFilled : ControlStyle.outline
        }
        Rectangle {
            objectName: "focusRing"
            anchors.fill: parent
            anchors.margins: -4
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: ControlStyle.focusRing
            visible: control.visualFocus
        }
    }

    contentItem: Text {
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.text
        font: control.font
        color: control.enabled ? ControlStyle.onSurface : ControlStyle.disabledText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
}
