import QtQuick
import QtQuick.Controls
import Quorvel

// A round icon button over pictures, with a tooltip on hover.
RoundButton {
    id: button
    property string iconName
    property string tooltip
    ToolTip.visible: hovered && tooltip !== ""
    ToolTip.text: tooltip
    background: Rectangle { radius: width / 2; color: Qt.rgba(0, 0, 0, 0.4) }
    contentItem: KitIcon { name: button.iconName; size: 20; color: "white" }
}
