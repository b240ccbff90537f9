import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T

// The icon and text of a button-like control, centred.
IconLabel {
    property T.AbstractButton control

    spacing: control.spacing
    mirrored: control.mirrored
    display: control.display
    icon: control.icon
    text: control.text
    font: control.font
}
