import QtQuick
import Quorvel

// Up to six overlapping round flags of a region's active countries, the
// first on top, then "+n" for the ones left out.
Row {
    id: stack

    // [{name, iso}]
    property var countries: []
    property KitColors colors: KitColors {}
    readonly property int shown: Math.min(6, stack.countries.length)

    objectName: "activeCountriesStack"
    spacing: 6

    Item {
        objectName: "activeCountriesFlags"
        width: stack.shown > 0 ? (stack.shown - 1) * 20 + 28 : 0
        height: 28
        Repeater {
            model: stack.shown
            delegate: Rectangle {
                required property int index
                objectName: "activeCountryFlag"
                x: index * 20
                z: stack.shown - index
                width: 28; height: 28; radius: 14
                color: "transparent"
                border.width: 1.5
                border.color: stack.colors.surface
                CountryFlagAvatar {
                    anchors.centerIn: parent
                    size: 25
                    colors: stack.colors
                    code: stack.countries[index].iso ?? ""
                }
            }
        }
    }
    StyledText {
        objectName: "activeCountriesMore"
        visible: stack.countries.length > 6
        anchors.verticalCenter: parent.verticalCenter
        textStyle: TypeScale.labelLarge
        color: stack.colors.textOnSurfaceVariant
        text: "+" + (stack.countries.length - 6)
    }
}
