import QtQuick
import QtQuick.Controls
import Quorvel

// A date picker in a modal popup: day, month and year lists between the
// first and the last date; OK picks, Escape or a tap outside dismisses.
Popup {
    id: picker

    property date firstDate
    property date lastDate
    property var texts
    signal picked(int year, int month, int day)

    objectName: "datePicker"
    parent: Overlay.overlay
    modal: true
    anchors.centerIn: parent
    padding: 24

    function openAt(date) {
        year.currentIndex = Math.max(0, date.getFullYear() - picker.firstDate.getFullYear())
        month.currentIndex = date.getMonth()
        day.currentIndex = date.getDate() - 1
        picker.open()
    }

    contentItem: Column {
        spacing: 16
        Row {
            spacing: 8
            ComboBox {
                id: day
                objectName: "pickerDay"
                width: 80
                model: 31
                displayText: String(currentIndex + 1)
                delegate: ItemDelegate { required property int index; text: String(index + 1); width: day.width }
            }
            ComboBox {
                id: month
                objectName: "pickerMonth"
                width: 160
                model: 12
                displayText: Qt.locale().standaloneMonthName(currentIndex)
                delegate: ItemDelegate { required property int index; text: Qt.locale().standaloneMonthName(index); width: month.width }
            }
            ComboBox {
                id: year
                objectName: "pickerYear"
                width: 110
                model: picker.lastDate.getFullYear() - picker.firstDate.getFullYear() + 1
                displayText: String(picker.firstDate.getFullYear() + currentIndex)
                delegate: ItemDelegate { required property int index; text: String(picker.firstDate.getFullYear() + index); width: year.width }
            }
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            Button {
                flat: true
                text: picker.texts ? (picker.texts["4_1_common_labels_and_buttons_common_cancel_buttonText"] || "") : ""
                onClicked: picker.close()
            }
            Button {
                objectName: "pickerOk"
                text: picker.texts ? (picker.texts["4_1_common_labels_and_buttons_common_OK_button_label"] || "") : ""
                onClicked: {
                    picker.picked(picker.firstDate.getFullYear() + year.currentIndex, month.currentIndex + 1, day.currentIndex + 1)
                    picker.close()
                }
            }
        }
    }
}
