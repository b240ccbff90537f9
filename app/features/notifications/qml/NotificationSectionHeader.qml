import QtQuick
import Quorvel

// The top of a section's card: its title, with the card's rounded top corners.
Item {
    id: header

    property alias text: title.text
    property color color
    property color textColor

    implicitHeight: 48

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: -12
        radius: 12
        color: header.color
    }
    StyledText {
        id: title
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        textStyle: TypeScale.titleMedium
        color: header.textColor
    }
}
