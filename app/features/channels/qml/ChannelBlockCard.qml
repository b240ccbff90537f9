import QtQuick
import Quorvel

// A flat card of the channel page with its content centred: an optional
// icon, a heading, a text and one button.
Item {
    id: block

    property AppTheme theme
    property string glyph: ""
    property string heading
    property string message
    property string buttonLabel
    property string buttonGlyph: ""
    signal pressed()

    height: box.height + 16

    Rectangle {
        id: box
        x: 16; y: 8
        width: parent.width - 32
        height: column.implicitHeight + 32
        radius: 12
        color: block.theme ? block.theme.surface : "white"
        Column {
            id: column
            x: 16; y: 16
            width: parent.width - 32
            spacing: 8
            ChannelGlyph {
                visible: block.glyph !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                glyph: block.glyph
                size: 28
                color: block.theme ? block.theme.primary : "#0395CC"
            }
            StyledText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textStyle: TypeScale.titleMedium
                text: block.heading
                color: block.theme ? block.theme.onSurface : "#191C1D"
            }
            StyledText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textStyle: TypeScale.bodyMedium
                text: block.message
                color: block.theme ? block.theme.onSurfaceVariant : "#40484C"
            }
            Rectangle {
                objectName: "blockButton"
                anchors.horizontalCenter: parent.horizontalCenter
                height: 40
                width: buttonRow.implicitWidth + 32
                radius: 20
                color: block.theme ? block.theme.primary : "#0395CC"
                Row {
                    id: buttonRow
                    anchors.centerIn: parent
                    spacing: 6
                    ChannelGlyph {
                        visible: block.buttonGlyph !== ""
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: block.buttonGlyph
                        size: 16
                        color: "white"
                    }
                    StyledText {
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: TypeScale.labelLarge
                        text: block.buttonLabel
                        color: "white"
                    }
                }
                TapHandler { onTapped: block.pressed() }
            }
        }
    }
}
