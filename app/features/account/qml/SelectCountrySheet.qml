import QtQuick
import QtQuick.Controls
import Quorvel

// Wraps the page's display of the chosen dialling code: a tap opens the
// select-country sheet; choosing a row calls `selected` and closes the sheet.
// The search text and the filtered rows stay with this component, so they are
// still there when the sheet opens again.
Item {
    id: wrapper

    property AppTheme theme
    property var texts
    default property alias child: holder.data
    signal selected(string dialCode, string flag, string isoCode)

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    CountrySearch { id: search }

    Item {
        id: holder
        anchors.fill: parent
    }
    MouseArea {
        objectName: "countryBoxTap"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: sheet.open()
    }

    Popup {
        id: sheet
        objectName: "selectCountrySheet"
        parent: Overlay.overlay
        modal: true
        readonly property bool wide: parent ? parent.width > 600 : false
        width: parent ? parent.width : 0
        // Follows its content as it lays out (a popup otherwise keeps the
        // height it had when it opened), never taller than the window.
        height: Math.min(implicitHeight, parent ? parent.height : implicitHeight)
        y: parent ? parent.height - height : 0
        padding: 0
        closePolicy: Popup.CloseOnPressOutside
        onOpened: Qt.callLater(() => { if (sheet.opened) field.forceActiveFocus() })

        background: Rectangle {
            color: wrapper.theme ? wrapper.theme.surface : "white"
            radius: 12
        }

        contentItem: SheetFrame {
            id: sheetFrame
            autofocus: false
            implicitHeight: column.implicitHeight + column.anchors.topMargin + 16
            onCloseRequested: sheet.close()

            Column {
                id: column
                anchors {
                    left: parent.left; right: parent.right; top: parent.top
                    leftMargin: sheet.wide ? Math.max(80, (sheetFrame.width - 640) / 2) : 0
                    rightMargin: sheet.wide ? Math.max(80, (sheetFrame.width - 640) / 2) : 0
                    topMargin: sheet.wide ? 40 : 16
                }
                spacing: 12

                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: wrapper.texts ? wrapper.texts["2_1_authentication_authentication_selectCountry_pageTitle"] : ""
                    font.pixelSize: 20
                    font.bold: true
                    color: wrapper.theme ? wrapper.theme.onSurface : "black"
                }
                TextField {
                    id: field
                    objectName: "countrySearchField"
                    width: parent.width
                    leftPadding: 36
                    placeholderText: wrapper.texts ? wrapper.texts["4_1_common_labels_and_buttons_common_searchHint_label"] : ""
                    text: search.query
                    onTextEdited: search.query = field.text
                    Keys.onEscapePressed: sheet.close()
                    Text {
                        color: palette.windowText
                        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
                        text: "\u2315"
                        font.pixelSize: 18
                    }
                }
                ListView {
                    id: list
                    objectName: "countryList"
                    width: parent.width
                    height: (wrapper.Window.window ? wrapper.Window.window.height : 600) * 0.3
                    clip: true
                    model: search.rows
                    delegate: ItemDelegate {
                        required property var modelData
                        required property int index
                        objectName: "countryRow:" + modelData.isoCode + modelData.dialCode
                        width: list.width
                        contentItem: Row {
                            spacing: 12
                            Text { color: palette.windowText; text: modelData.flag; font.pixelSize: 24 }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                width: list.width - 160
                                elide: Text.ElideRight
                                text: wrapper.texts ? (wrapper.texts[modelData.nameKey] || modelData.nameKey) : modelData.nameKey
                                color: wrapper.theme ? wrapper.theme.onSurface : "black"
                                font.pixelSize: 16
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.dialCode
                                color: wrapper.theme ? wrapper.theme.onSurfaceVariant : "gray"
                                font.pixelSize: 16
                            }
                        }
                        onClicked: {
                            wrapper.selected(modelData.dialCode, modelData.flag, modelData.isoCode)
                            sheet.close()
                        }
                    }
                }
            }
        }
    }
}
