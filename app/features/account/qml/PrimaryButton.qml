import QtQuick
import QtQuick.Controls
import Quorvel

// A filled button with a label and an optional arrow after it.
Button {
    id: button

    property AppTheme theme
    property string trailing: ""
    property string leading: ""

    implicitHeight: 48
    contentItem: Text {
        text: (button.leading ? button.leading + "  " : "") + button.text + (button.trailing ? "  " + button.trailing : "")
        color: button.enabled ? (button.theme ? button.theme.onPrimary : "white") : "#80000000"
        font.pixelSize: 16
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: 24
        color: button.enabled ? (button.theme ? button.theme.primary : "#3b5bdb") : "#1f000000"
    }
}
