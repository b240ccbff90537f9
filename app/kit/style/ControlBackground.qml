import QtQuick
import QtQuick.Templates as T
import Quorvel

// The shape behind a button-like control: its fill, a veil of the label's
// colour while hovered or pressed, and a ring while it has the keyboard focus.
Rectangle {
    id: shape

    property T.Control control
    property color fill: "transparent"
    property color stateColor: ControlStyle.onSurface

    color: fill
    Rectangle {
        anchors.fill: parent
        radius: shape.radius
        color: shape.stateColor
        opacity: !shape.control.enabled ? 0
                 : shape.control.down ? 0.12
                 : shape.control.hovered ? 0.08 : 0
    }
    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -3
        radius: shape.radius + 3
        color: "transparent"
        border.width: 2
        border.color: ControlStyle.focusRing
        visible: shape.control.visualFocus
    }
}
