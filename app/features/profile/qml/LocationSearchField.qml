import QtQuick
import QtQuick.Controls
import Quorvel

// The search field of a location page: its label, the text searched as it is
// typed, the suggestions opening below it, and a cross (while a place is
// chosen) that asks to remove it. `chooser` is the page's state: searchText,
// hasSelection, suggestions ({address, index}; index -1 cannot be chosen),
// choose(index), clearLocation() and label(key).
Column {
    id: field

    required property var chooser
    property color textColor: "#191C1D"
    property color subtleColor: "#40484C"
    property color surfaceColor: "#FFFFFF"
    property color outlineColor: "#70787D"

    spacing: 4
    Text { text: field.chooser.label("4_1_common_labels_and_buttons_common_location_label"); color: field.textColor; font.pixelSize: 14 }
    Item {
        width: parent.width
        height: search.implicitHeight
        TextField {
            id: search
            objectName: "locationSearch"
            anchors.fill: parent
            leftPadding: 32
            rightPadding: field.chooser.hasSelection ? 40 : 12
            placeholderText: field.chooser.label("4_1_common_labels_and_buttons_common_none_label")
            text: field.chooser.searchText
            onTextEdited: { suggestionsView.open = true; field.chooser.searchText = text }
            onActiveFocusChanged: if (activeFocus) suggestionsView.open = true
        }
        Text { anchors.left: parent.left; anchors.leftMargin: 10; anchors.verticalCenter: parent.verticalCenter; text: "\u2315"; font.pixelSize: 16; color: field.subtleColor }
        ToolButton {
            focusPolicy: Qt.NoFocus
            objectName: "clearLocation"
            visible: field.chooser.hasSelection
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            text: "\u2715"
            onClicked: field.chooser.clearLocation()
        }
    }
    Rectangle {
        id: suggestionsView
        property bool open: false
        objectName: "suggestions"
        visible: open && field.chooser.suggestions.length > 0
        width: parent.width
        height: visible ? list.implicitHeight + 8 : 0
        radius: 8
        color: field.surfaceColor
        border.color: Qt.rgba(field.outlineColor.r, field.outlineColor.g, field.outlineColor.b, 0.3)
        Column {
            id: list
            x: 4
            y: 4
            width: parent.width - 8
            Repeater {
                model: field.chooser.suggestions
                ItemDelegate {
                    focusPolicy: Qt.NoFocus
                    required property var modelData
                    objectName: "suggestion"
                    width: list.width
                    text: modelData.address
                    enabled: modelData.index >= 0
                    onClicked: { suggestionsView.open = false; field.chooser.choose(modelData.index) }
                }
            }
        }
    }
}
