import QtQuick
import QtQuick.Controls
import Quorvel

// A filter of the Global page: "all" as a plain button, a chosen value as a
// filled chip with a cross that clears it; either opens the list of choices.
Item {
    id: picker

    property string allLabel
    property string selectedValue
    property string selectedLabel
    // [{value, label}]
    property var options: []
    property string keyPrefix
    property KitColors colors: KitColors {}

    signal selected(string value)

    implicitWidth: picker.selectedValue === "" ? allButton.implicitWidth : chip.implicitWidth
    implicitHeight: 36

    Rectangle {
        id: allButton
        objectName: picker.keyPrefix + "_filter_all"
        visible: picker.selectedValue === ""
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: allRow.implicitWidth + 16
        width: Math.min(implicitWidth, picker.width)
        height: 32
        radius: 8
        color: "transparent"
        Row {
            id: allRow
            anchors.centerIn: parent
            spacing: 4
            StyledText {
                textStyle: TypeScale.labelLarge
                color: picker.colors.textOnSurfaceVariant
                text: picker.allLabel
                elide: Text.ElideRight
            }
            StyledText { textStyle: TypeScale.labelSmall; color: picker.colors.textOnSurfaceVariant; text: "▾" }
        }
        TapHandler { onTapped: sheet.open() }
    }

    Rectangle {
        id: chip
        objectName: picker.keyPrefix + "_filter_selected"
        visible: picker.selectedValue !== ""
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: chipRow.implicitWidth + 20
        width: Math.min(implicitWidth, picker.width)
        height: 32
        radius: 8
        color: picker.colors.primary
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 6
            StyledText {
                textStyle: TypeScale.labelLarge
                color: picker.colors.textOnPrimary
                text: picker.selectedLabel !== "" ? picker.selectedLabel : picker.selectedValue
                elide: Text.ElideRight
            }
            KitIcon {
                objectName: picker.keyPrefix + "_filter_clear"
                anchors.verticalCenter: parent.verticalCenter
                name: "close"; size: 14; color: picker.colors.textOnPrimary
                TapHandler { onTapped: picker.selected("") }
                ToolTip.text: picker.allLabel
            }
        }
        TapHandler { onTapped: sheet.open() }
    }

    Popup {
        id: sheet
        objectName: picker.keyPrefix + "_picker_sheet"
        parent: Overlay.overlay
        modal: true
        width: parent ? Math.min(parent.width, 640) : 320
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? parent.height - height : 0
        height: Math.min(list.contentHeight + 24, parent ? parent.height * 0.7 : 400)
        padding: 0
        background: Rectangle { color: picker.colors.surface; radius: 16 }
        ListView {
            id: list
            anchors.fill: parent
            anchors.topMargin: 12
            clip: true
            model: [{ value: "", label: picker.allLabel }].concat(picker.options)
            delegate: Rectangle {
                required property var modelData
                readonly property bool marked: modelData.value === picker.selectedValue
                objectName: picker.keyPrefix + "_picker_" + (modelData.value === "" ? "all" : modelData.value)
                width: list.width
                height: 48
                color: "transparent"
                StyledText {
                    anchors.left: parent.left
                    anchors.leftMargin: 24
                    anchors.right: check.left
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: TypeScale.bodyLarge
                    weight: parent.marked ? Font.Bold : Font.Normal
                    color: parent.marked ? picker.colors.primary : picker.colors.textOnSurface
                    elide: Text.ElideRight
                    text: modelData.label
                }
                KitIcon {
                    id: check
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    visible: parent.marked
                    name: "check"; size: 16; color: picker.colors.primary
                }
                TapHandler {
                    onTapped: {
                        sheet.close()
                        picker.selected(modelData.value)
                    }
                }
            }
        }
    }
}
