import QtQuick
import QtQuick.Controls
import Quorvel

// The dialling-code box (opening the select-country sheet) and the phone
// field, as the sign-in and sign-up phone pages show them.
Row {
    id: row

    property AppTheme theme
    property var texts
    property string dialCode
    property string flag
    property bool showFlag: false
    property string phone
    property bool narrow: false
    signal countryChosen(string dialCode, string flag)
    signal phoneEdited(string text)
    signal submitted()

    spacing: 16

    SelectCountrySheet {
        id: countrySheet
        objectName: "countryCodeBox"
        width: Math.max(116, box.implicitWidth)
        height: 60
        theme: row.theme
        texts: row.texts
        onSelected: (dialCode, flag) => row.countryChosen(dialCode, flag)

        Rectangle {
            id: box
            width: countrySheet.width
            height: 60
            radius: 4
            color: "transparent"
            border.color: row.theme ? row.theme.primary : "#3b5bdb"
            implicitWidth: codeText.implicitWidth + 32
            Text {
                id: codeText
                objectName: "dialCodeText"
                anchors.centerIn: parent
                text: (row.showFlag && row.flag ? row.flag + " " : "") + row.dialCode
                font.pixelSize: 16
                color: row.theme ? row.theme.onSurface : "black"
            }
            Rectangle {
                x: 8; y: -8
                width: label.implicitWidth + 8; height: label.implicitHeight
                color: row.theme ? row.theme.pageBackground : "white"
                Text {
                    id: label
                    anchors.centerIn: parent
                    text: row.texts ? row.texts["2_1_authentication_authentication_countryCode_label"] : ""
                    font.pixelSize: 12
                    color: row.theme ? row.theme.primary : "#3b5bdb"
                }
            }
        }
    }

    TextField {
        id: phoneField
        objectName: "phoneField"
        width: row.narrow ? Math.max(120, row.width - countrySheet.width - row.spacing) : 260
        height: 60
        font.pixelSize: 16
        inputMethodHints: Qt.ImhDigitsOnly
        placeholderText: row.texts ? row.texts["2_1_authentication_authentication_phoneNumber_label"] : ""
        text: row.phone
        onTextEdited: row.phoneEdited(phoneField.text)
        onAccepted: row.submitted()
        Component.onCompleted: phoneField.forceActiveFocus()
    }
}
