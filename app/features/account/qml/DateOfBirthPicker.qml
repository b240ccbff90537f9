import QtQuick
import QtQuick.Controls
import Quorvel

// A date picker in a modal popup: day, month and year lists from 1 January of
// the first year to the last date; OK picks, Escape or a tap outside
// dismisses. The lists offer only dates that exist: the days a month has in
// the chosen year, and nothing after the last date. A choice that a shorter
// list no longer holds moves to its last entry (31 January, then February,
// gives 28 or 29 February).
Popup {
    id: picker

    property int firstYear: 1900
    // The last date offered (month 1 to 12).
    property int lastYear: firstYear
    property int lastMonth: 12
    property int lastDay: 31
    property var texts
    signal picked(int year, int month, int day)

    // The date the lists show (month 1 to 12).
    property int chosenYear: firstYear
    property int chosenMonth: 1
    property int chosenDay: 1
    readonly property int monthCount: chosenYear === lastYear ? lastMonth : 12
    // Day 0 of the next month is the last day of this one.
    readonly property int dayCount: chosenYear === lastYear && chosenMonth === lastMonth
                                    ? lastDay : new Date(chosenYear, chosenMonth, 0).getDate()

    objectName: "datePicker"
    parent: Overlay.overlay
    modal: true
    anchors.centerIn: parent
    padding: 24

    // Opens on `start`, offering dates up to `last` (maps of year, month, day).
    function openAt(start, last) {
        picker.lastYear = last.year
        picker.lastMonth = last.month
        picker.lastDay = last.day
        picker.choose(start.year, start.month, start.day)
        picker.open()
    }

    // Shows that date, moved into what the lists offer.
    function choose(year, month, day) {
        picker.chosenYear = Math.max(picker.firstYear, Math.min(year, picker.lastYear))
        picker.chosenMonth = Math.max(1, Math.min(month, picker.monthCount))
        picker.chosenDay = Math.max(1, Math.min(day, picker.dayCount))
        yearList.currentIndex = picker.chosenYear - picker.firstYear
        monthList.currentIndex = picker.chosenMonth - 1
        dayList.currentIndex = picker.chosenDay - 1
    }

    contentItem: Column {
        spacing: 16
        Row {
            spacing: 8
            ComboBox {
                id: dayList
                objectName: "pickerDay"
                width: 80
                model: picker.dayCount
                displayText: String(currentIndex + 1)
                delegate: ItemDelegate { required property int index; text: String(index + 1); width: dayList.width }
                onActivated: (index) => picker.choose(picker.chosenYear, picker.chosenMonth, index + 1)
                // A new count may reset the list's index: show the choice again.
                onCountChanged: Qt.callLater(() => picker.choose(picker.chosenYear, picker.chosenMonth, picker.chosenDay))
            }
            ComboBox {
                id: monthList
                objectName: "pickerMonth"
                width: 160
                model: picker.monthCount
                displayText: Qt.locale().standaloneMonthName(currentIndex)
                delegate: ItemDelegate { required property int index; text: Qt.locale().standaloneMonthName(index); width: monthList.width }
                onActivated: (index) => picker.choose(picker.chosenYear, index + 1, picker.chosenDay)
                onCountChanged: Qt.callLater(() => picker.choose(picker.chosenYear, picker.chosenMonth, picker.chosenDay))
            }
            ComboBox {
                id: yearList
                objectName: "pickerYear"
                width: 110
                model: picker.lastYear - picker.firstYear + 1
                displayText: String(picker.firstYear + currentIndex)
                delegate: ItemDelegate { required property int index; text: String(picker.firstYear + index); width: yearList.width }
                onActivated: (index) => picker.choose(picker.firstYear + index, picker.chosenMonth, picker.chosenDay)
                onCountChanged: Qt.callLater(() => picker.choose(picker.chosenYear, picker.chosenMonth, picker.chosenDay))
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
                    picker.picked(picker.chosenYear, picker.chosenMonth, picker.chosenDay)
                    picker.close()
                }
            }
        }
    }
}
