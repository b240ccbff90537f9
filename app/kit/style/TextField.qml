import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Quorvel

// The application's text field: an outlined box in the surface colour, its
// outline in the primary colour and thicker while it has the focus.
T.TextField {
    id: control

    implicitWidth: implicitBackgroundWidth + leftInset + rightInset
                   || Math.max(contentWidth, placeholder.implicitWidth) + leftPadding + rightPadding
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding,
                             placeholder.implicitHeight + topPadding + bottomPadding)

    padding: 8
    leftPadding: 12
    rightPadding: 12
    font.family: ControlStyle.fontFamily
    font.pixelSize: TypeScale.bodyLarge.size

    color: control.enabled ? ControlStyle.onSurface : ControlStyle.disabledText
    selectionColor: ControlStyle.primary
    selectedTextColor: ControlStyle.dark ? ControlStyle.surface : "#FFFFFF"
    placeholderTextColor: ControlStyle.onSurfaceVariant
    verticalAlignment: TextInput.AlignVCenter

    PlaceholderText {
        id: placeholder
        x: control.leftPadding
        y: control.topPadding
        width: control.width - (control.leftPadding + control.rightPadding)
        height: control.height - (control.topPadding + control.bottomPadding)

        text: control.placeholderText
        font: control.font
        color: control.placeholderTextColor
        verticalAlignment: control.verticalAlignment
        visible: !control.length && !control.preeditText && (!control.activeFocus || control.horizontalAlignment !== Qt.AlignHCenter)
        elide: Text.ElideRight
        renderType: control.renderType
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 40
        radius: 4
        color: ControlStyle.surface
        border.width: control.activeFocus ? 2 : 1
        border.color: !control.enabled ? ControlStyle.disabledText
                      : control.activeFocus ? ControlStyle.textButton
                      : ControlStyle.outline
    }
}
