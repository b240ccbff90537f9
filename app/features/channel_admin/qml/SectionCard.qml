import QtQuick
import Quorvel

// A card of the edit tabs: a title, a text below it, a divider, then the
// card's own rows.
Rectangle {
    id: card

    property AppTheme theme
    property string title: ""
    property string text: ""
    default property alias rows: body.data

    width: parent ? parent.width : 400
    implicitHeight: content.implicitHeight + 32
    radius: 12
    color: card.theme ? card.theme.surface : "#FFFFFF"
    border.color: card.theme ? Qt.rgba(card.theme.outline.r, card.theme.outline.g, card.theme.outline.b, 0.3) : "#DDE3E6"

    Column {
        id: content
        x: 16
        y: 16
        width: card.width - 32
        spacing: 12

        Text {
            visible: card.title !== ""
            width: parent.width
            text: card.title
            wrapMode: Text.WordWrap
            color: card.theme ? card.theme.onSurface : "#191C1D"
            font.pixelSize: 18
            font.weight: Font.Medium
        }
        Text {
            visible: card.text !== ""
            width: parent.width
            text: card.text
            wrapMode: Text.WordWrap
            color: card.theme ? card.theme.onSurfaceVariant : "#40484C"
            font.pixelSize: 14
        }
        Rectangle {
            visible: card.title !== "" || card.text !== ""
            width: parent.width
            height: 1
            color: card.theme ? Qt.rgba(card.theme.outline.r, card.theme.outline.g, card.theme.outline.b, 0.3) : "#DDE3E6"
        }
        Column {
            id: body
            width: parent.width
            spacing: 12
        }
    }
}
