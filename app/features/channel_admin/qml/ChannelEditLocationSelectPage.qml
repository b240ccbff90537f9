import QtQuick
import QtQuick.Controls
import Quorvel

// Choosing the channel's location: search the server's places, pick one or
// remove the current one, and save.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ChannelLocationSelectState { id: ps; page: root }
    objectName: "page:ChannelEditLocationSelectRoute"
    title: "Location"

    Text {
        width: parent.width
        text: "The channel location is used to personalise people\u2019s experience. For example we will recommend this channel to people in the same area."
        wrapMode: Text.WordWrap
        color: root.textColor
        font.pixelSize: 15
    }
    Column {
        width: parent.width
        spacing: 4
        Text { text: ps.label("4_1_common_labels_and_buttons_common_location_label"); color: root.textColor; font.pixelSize: 14 }
        Item {
            width: parent.width
            height: search.implicitHeight
            TextField {
                id: search
                objectName: "locationSearch"
                anchors.fill: parent
                leftPadding: 32
                rightPadding: ps.hasSelection ? 40 : 12
                placeholderText: ps.label("4_1_common_labels_and_buttons_common_none_label")
                text: ps.searchText
                onTextEdited: { suggestionsView.open = true; ps.searchText = text }
                onActiveFocusChanged: if (activeFocus) suggestionsView.open = true
            }
            Text { anchors.left: parent.left; anchors.leftMargin: 10; anchors.verticalCenter: parent.verticalCenter; text: "\u2315"; font.pixelSize: 16; color: root.subtleColor }
            ToolButton {
                focusPolicy: Qt.NoFocus
                objectName: "clearLocation"
                visible: ps.hasSelection
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                text: "\u2715"
                onClicked: ps.clearLocation()
            }
        }
        Rectangle {
            id: suggestionsView
            property bool open: false
            objectName: "suggestions"
            visible: open && ps.suggestions.length > 0
            width: parent.width
            height: visible ? list.implicitHeight + 8 : 0
            radius: 8
            color: root.surfaceColor
            border.color: Qt.rgba(root.outlineColor.r, root.outlineColor.g, root.outlineColor.b, 0.3)
            Column {
                id: list
                x: 4
                y: 4
                width: parent.width - 8
                Repeater {
                    model: ps.suggestions
                    ItemDelegate {
                        focusPolicy: Qt.NoFocus
                        required property var modelData
                        objectName: "suggestion"
                        width: list.width
                        text: modelData.address
                        enabled: modelData.index >= 0
                        onClicked: { suggestionsView.open = false; ps.choose(modelData.index) }
                    }
                }
            }
        }
    }
    Text { text: "Who can see the location"; color: root.textColor; font.pixelSize: 15; font.weight: Font.Medium }
    Row {
        width: parent.width
        spacing: 8
        Text { text: "\u2139"; color: root.subtleColor; font.pixelSize: 16 }
        Text {
            width: parent.width - 24
            text: "We will display the country on the channel page. We will never display the city or region."
            wrapMode: Text.WordWrap
            color: root.subtleColor
            font.pixelSize: 14
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 8
        Button {
            focusPolicy: Qt.NoFocus
            objectName: "cancelButton"
            flat: true
            text: ps.label("4_1_common_labels_and_buttons_common_cancel_buttonText")
            onClicked: ps.goBack()
        }
        Button {
            focusPolicy: Qt.NoFocus
            objectName: "saveButton"
            text: ps.label("4_1_common_labels_and_buttons_common_save_buttonText")
            onClicked: ps.save()
        }
    }
}
