import QtQuick
import Quorvel

// A text in one style of the theme's type scale (TypeScale): its size, line
// height, letter spacing and weight. `weight` and `letterSpacing` override
// the style where a view asks for it.
Text {
    id: text

    property var textStyle: TypeScale.bodyMedium
    property int weight: text.textStyle.bold ? Font.Bold : Font.Normal
    property real letterSpacing: text.textStyle.letterSpacing

    font: Qt.font({ family: TypeScale.fontFamily, pixelSize: text.textStyle.size,
                    letterSpacing: text.letterSpacing, weight: text.weight })
    lineHeight: text.textStyle.lineHeight
    lineHeightMode: Text.FixedHeight
    // The theme's text colour, from the palette the page inherits, unless the
    // view names another.
    color: text.palette.windowText
}
