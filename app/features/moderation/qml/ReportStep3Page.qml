import QtQuick
import QtQuick.Controls
import Quorvel

// The report was received: thanks, and Done (or the close button, or
// Escape) back to the dashboard.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ModerationPageState { id: ps; page: root }
    objectName: "page:ReportStep3Route"
    title: ps.label("15_2_submit_report_report_recieved_pageTitle")

    Text {
        objectName: "thanksTitle"
        width: parent.width
        text: ps.label("15_2_submit_report_thank_you_title")
        wrapMode: Text.WordWrap
        color: root.textColor
        font.pixelSize: 20
        font.weight: Font.Medium
    }
    Text {
        width: parent.width
        text: ps.label("15_2_submit_report_thank_you_helpText")
        wrapMode: Text.WordWrap
        color: root.subtleColor
        font.pixelSize: 15
    }
    Image {
        anchors.horizontalCenter: parent.horizontalCenter
        height: 180
        fillMode: Image.PreserveAspectFit
        source: "file:" + Kit.assetsPath + "/images/report/report_received.svg"
    }
    Item {
        width: parent.width
        height: doneButton.implicitHeight
        Button {
            id: doneButton
            focusPolicy: Qt.NoFocus
            objectName: "doneButton"
            anchors.right: parent.right
            text: ps.label("4_1_common_labels_and_buttons_common_done_button_label")
            onClicked: ps.goBack()
        }
    }
}
