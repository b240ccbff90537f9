import QtQuick
import QtQuick.Controls
import Quorvel

// Registration step 3: the date of birth.
RegisterStepFrame {
    id: root

    property string routeName
    pageState: RegisterStep3State { id: state; page: root }
    stepKey: "4_1_common_labels_and_buttons_common_step3_4"
    forwardText: state.texts["4_1_common_labels_and_buttons_common_next_buttonText"] || ""
    forwardEnabled: state.canContinue
    onForward: state.next()

    objectName: "page:RegisterStep3Route"

    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.pixelSize: 24
        text: state.texts["12_4_date_of_birth_register_dateOfBirth_pageTitle"] || ""
        color: root.theme ? root.theme.onSurface : "black"
    }
    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.pixelSize: 16
        text: state.texts["12_4_date_of_birth_register_dateOfBirth_helpText"] || ""
        color: root.theme ? root.theme.onSurfaceVariant : "#45464f"
    }
    TextField {
        objectName: "dateField"
        width: parent.width
        readOnly: true
        placeholderText: state.texts["12_4_date_of_birth_register_dateOfBirth_label"] || ""
        text: state.dateText
        rightPadding: 48
        MouseArea {
            anchors.fill: parent
            onClicked: picker.openAt(state.pickerStart, state.pickerLast)
        }
        ToolButton {
            objectName: "calendarButton"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            text: "\uD83D\uDCC5"
            onClicked: picker.openAt(state.pickerStart, state.pickerLast)
        }
    }
    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.pixelSize: 14
        text: state.texts["12_4_date_of_birth_register_dateOfBirthFooter_helpText"] || ""
        color: root.theme ? root.theme.onSurfaceVariant : "#45464f"
    }

    DateOfBirthPicker {
        id: picker
        firstYear: state.pickerFirstYear
        texts: state.texts
        onPicked: (year, month, day) => state.pickDate(year, month, day)
    }
}
