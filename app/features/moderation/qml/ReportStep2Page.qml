import QtQuick
import QtQuick.Controls
import Quorvel

// The second step of a report: the chosen reason, the details (at most 500
// characters) with their counter, and Next, which sends the report.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ReportDetailsState { id: ps; page: root }
    objectName: "page:ReportStep2Route"
    title: ps.label("15_2_submit_report_pageTitle")

    SectionCard {
        objectName: "chosenReasonCard"
        theme: root.theme
        title: ps.reasonTitle
        text: ps.reasonDescription
    }
    Text {
        width: parent.width
        text: ps.label("15_2_submit_report_more_details_helpText")
        wrapMode: Text.WordWrap
        color: root.textColor
        font.pixelSize: 15
    }
    Column {
        width: parent.width
        spacing: 4
        Text { text: ps.label("15_2_submit_report_details_fieldTitle"); color: root.subtleColor; font.pixelSize: 12 }
        ScrollView {
            width: parent.width
            height: Math.min(Math.max(detailsField.implicitHeight, 56), 4 * 22 + 24)
            TextArea {
                id: detailsField
                objectName: "detailsField"
                wrapMode: TextEdit.Wrap
                placeholderText: ps.label("15_2_submit_report_details_helpText")
                text: ps.text
                onTextChanged: {
                    if (text === ps.text)
                        return
                    const at = cursorPosition
                    ps.text = text
                    // Typing beyond the limit is refused.
                    if (text !== ps.text) {
                        text = ps.text
                        cursorPosition = Math.min(at, text.length)
                    }
                }
                background: Rectangle {
                    radius: 4
                    color: "transparent"
                    border.color: detailsField.activeFocus ? root.primaryColor : root.outlineColor
                }
            }
        }
        Text {
            objectName: "detailsCounter"
            width: parent.width
            text: ps.counter
            wrapMode: Text.WordWrap
            color: root.subtleColor
            font.pixelSize: 12
        }
    }
    Item {
        width: parent.width
        height: sendButton.implicitHeight
        Button {
            id: sendButton
            focusPolicy: Qt.NoFocus
            objectName: "sendButton"
            anchors.right: parent.right
            text: ps.label("4_1_common_labels_and_buttons_common_next_buttonText") + "  \u2192"
            onClicked: ps.send()
        }
    }
}
