import QtQuick
import Quorvel

// One reaction of the bar: its icon (in the primary colour when given) and
// count; a tap toggles it, and a reaction just added pulses.
Item {
    id: button

    property string glyph
    property bool active
    property int count
    property bool light
    property AppTheme theme

    signal toggled()

    function pulse() { pulseAnimation.restart() }

    implicitWidth: Math.max(60, row.implicitWidth)
    implicitHeight: 46

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: 16
        spacing: 8
        PostIcon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            glyph: button.glyph
            size: 50 / 3
            color: button.active ? (button.theme ? button.theme.primary : "#0395CC")
                                 : (button.theme ? button.theme.onSurfaceVariant : "#70787D")
        }
        StyledText {
            objectName: "reactionCount"
            anchors.verticalCenter: parent.verticalCenter
            textStyle: TypeScale.labelSmall
            color: button.light ? Qt.rgba(1, 1, 1, 0.54) : (button.theme ? button.theme.onSurfaceVariant : "#40484C")
            text: button.count > 0 ? String(button.count) : ""
        }
    }

    SequentialAnimation {
        id: pulseAnimation
        NumberAnimation { target: icon; property: "scale"; from: 1.0; to: 1.2; duration: 300 }
        NumberAnimation { target: icon; property: "scale"; from: 1.2; to: 1.0; duration: 300 }
    }

    TapHandler { onTapped: button.toggled() }
}
