import QtQuick
import QtQuick.Controls
import Quorvel

// A menu rising from the bottom of the window: a heading, then its entries
// ({label, icon, action}). Choosing an entry runs its action; the menu stays
// until it is closed (a tap outside, Escape or close()).
Popup {
    id: sheet

    property AppTheme theme
    property string heading: ""
    property var entries: []

    parent: Overlay.overlay
    modal: true
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    width: parent ? Math.min(parent.width, 640) : 400
    height: parent ? Math.min(parent.height, body.implicitHeight + topPadding + bottomPadding) : body.implicitHeight
    padding: 16
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        radius: 16
        color: sheet.theme ? sheet.theme.surface : "#FFFFFF"
    }

    Column {
        id: body
        width: sheet.availableWidth
        spacing: 4
        Text {
            objectName: "sheetHeading"
            visible: sheet.heading !== ""
            width: parent.width
            text: sheet.heading
            elide: Text.ElideRight
            color: sheet.theme ? sheet.theme.onSurface : "#191C1D"
            font.pixelSize: 17
            font.weight: Font.Medium
            bottomPadding: 8
        }
        Repeater {
            model: sheet.entries
            ItemDelegate {
                focusPolicy: Qt.NoFocus
                required property var modelData
                objectName: "entry:" + modelData.label
                width: parent.width
                text: modelData.icon + "   " + modelData.label
                onClicked: modelData.action()
            }
        }
    }
}
