import QtQuick
import QtQuick.Controls
import Quorvel

// The language sheet, shown in an app bottom sheet: the ten languages with
// their flags and translated names, a check mark on the current one. Choosing
// one switches the application's language and closes the sheet.
Column {
    id: languageSheet

    property LanguageSheetState selection
    // The texts of the current locale by key.
    property var texts: ({})
    property KitColors colors: KitColors {}
    // Set by the sheet that shows this content.
    property SheetState sheet

    objectName: "languageSheet"
    width: parent ? parent.width : 360

    Connections {
        target: languageSheet.selection
        function onSelected() {
            if (languageSheet.sheet)
                languageSheet.sheet.close()
        }
    }

    Repeater {
        model: languageSheet.selection ? languageSheet.selection.entries : []
        delegate: Column {
            id: entry
            required property var modelData
            required property int index
            width: languageSheet.width

            Rectangle {
                visible: entry.index > 0
                width: parent.width
                height: 1
                color: languageSheet.colors.outlineVariant
            }

            ItemDelegate {
                objectName: "language:" + entry.modelData.locale
                width: parent.width
                height: 56
                leftPadding: 32
                rightPadding: 32
                onClicked: languageSheet.selection.select(entry.modelData.locale)

                contentItem: Item {
                    StyledText {
                        id: flag
                        objectName: "languageFlag"
                        textStyle: TypeScale.titleLarge
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.modelData.flag
                    }
                    StyledText {
                        objectName: "languageLabel"
                        textStyle: TypeScale.bodyLarge
                        anchors.left: flag.right
                        anchors.leftMargin: 16
                        anchors.right: check.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: languageSheet.texts[entry.modelData.labelKey] ?? entry.modelData.labelKey
                        elide: Text.ElideRight
                        color: languageSheet.colors.textOnSurface
                    }
                    KitIcon {
                        id: check
                        objectName: "languageCheck"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        visible: entry.modelData.current
                        name: "check"
                        size: 20
                        color: languageSheet.colors.primary
                    }
                }
            }
        }
    }
}
