import QtQuick
import QtQuick.Controls
import Quorvel

// The first step of a report: a chip per reason (at most one chosen), the
// guidelines footer until one is chosen, then the reason's card; Next goes
// on to the details.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ReportReasonState { id: ps; page: root }
    objectName: "page:ReportRoute"
    title: ps.label("15_2_submit_report_pageTitle")

    Text {
        width: parent.width
        text: ps.label("15_2_submit_report_helpText")
        wrapMode: Text.WordWrap
        color: root.textColor
        font.pixelSize: 15
    }
    Flow {
        width: parent.width
        spacing: 8
        Repeater {
            model: ps.reasons
            Rectangle {
                required property var modelData
                readonly property bool chosen: ps.selected === modelData.name
                objectName: "reason:" + modelData.name
                width: chipText.implicitWidth + 28
                height: 34
                radius: 8
                color: chosen ? Qt.rgba(root.primaryColor.r, root.primaryColor.g, root.primaryColor.b, 0.18) : "transparent"
                border.color: chosen ? root.primaryColor : root.outlineColor
                Text {
                    id: chipText
                    anchors.centerIn: parent
                    text: (parent.chosen ? "\u2713 " : "") + parent.modelData.title
                    color: root.textColor
                    font.pixelSize: 14
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: ps.toggle(parent.modelData.name)
                }
            }
        }
    }
    SectionCard {
        objectName: "reasonCard"
        visible: ps.selected !== ""
        theme: root.theme
        title: ps.selectedReason.title ?? ""
        text: ps.selectedReason.description ?? ""
    }
    Flow {
        objectName: "guidelinesFooter"
        visible: ps.selected === ""
        width: parent.width
        Repeater {
            model: ps.footerRuns
            Text {
                required property var modelData
                objectName: modelData.link ? "footerLink:" + modelData.target : "footerText"
                text: modelData.text
                wrapMode: Text.WordWrap
                width: Math.min(implicitWidth, root.width - 32)
                color: modelData.link ? root.primaryColor : root.subtleColor
                font.pixelSize: 14
                MouseArea {
                    anchors.fill: parent
                    enabled: parent.modelData.link
                    cursorShape: parent.modelData.link ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: ps.openFooterLink(parent.modelData.target)
                }
            }
        }
    }
    Item {
        width: parent.width
        height: nextButton.implicitHeight
        Button {
            id: nextButton
            focusPolicy: Qt.NoFocus
            objectName: "nextButton"
            anchors.right: parent.right
            enabled: ps.selected !== ""
            text: ps.label("4_1_common_labels_and_buttons_common_next_buttonText") + "  \u2192"
            onClicked: ps.next()
        }
    }
}
