import QtQuick
import QtQuick.Templates as T
import Quorvel

// The application's check box: a rounded square, filled in the primary
// colour with a tick when checked.
T.CheckBox {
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

    readonly property bool marked: control.checkState !== Qt.Unchecked

    indicator: Rectangle {
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: 18
        implicitHeight: 18
        radius: 2
        color: !control.marked ? "transparent"
               : control.enabled ? ControlStyle.filled : ControlStyle.disabledText
        border.width: control.marked ? 0 : 2
        border.color: control.enabled ? ControlStyle.onSurfaceVariant : ControlStyle.disabledText

        Text {
            anchors.centerIn: parent
            visible: control.marked
            text: control.checkState === Qt.PartiallyChecked ? "\u2013" : "\u2713"
            color: ControlStyle.onFilled
            font.pixelSize: 14
            font.bold: true
        }
        Rectangle {
            objectName: "focusRing"
            anchors.fill: parent
            anchors.margins: -4
            radius: 4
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
