import QtQuick
import QtQuick.Controls
import Quorvel

// The frame of registration steps 1 to 4: the step label at the end of the
// app bar, a centred content column, and Previous with the forward button at
// the bottom (steps 2 to 4).
AccountPageFrame {
    id: step

    property string stepKey
    property bool showPrevious: true
    property string forwardText
    property bool forwardEnabled: true
    signal forward()
    default property alias stepContent: column.data
    property alias extraBottom: extra.data

    appBarTrailingText: step.pageState.texts[step.stepKey] || ""

    Column {
        id: column
        anchors { top: parent.top; topMargin: 16; horizontalCenter: parent.horizontalCenter }
        width: Math.min(parent.width - 32, 560)
        spacing: 16
    }

    bottomBar: Column {
        width: step.width
        bottomPadding: 16
        spacing: 8
        Row {
            visible: step.showPrevious
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            readonly property real buttonWidth: Math.min(240, (step.width - 48) / 2)
            Button {
                objectName: "previousButton"
                width: parent.buttonWidth
                height: 48
                text: "\u2190  " + (step.pageState.texts["4_1_common_labels_and_buttons_common_previous_buttonText"] || "")
                onClicked: step.pageState.goBack()
            }
            PrimaryButton {
                objectName: "forwardButton"
                width: parent.buttonWidth
                theme: step.theme
                enabled: step.forwardEnabled
                text: step.forwardText
                trailing: "\u2192"
                onClicked: step.forward()
            }
        }
        Column {
            id: extra
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
        }
    }
}
