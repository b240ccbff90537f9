import QtQuick
import QtQuick.Controls
import Quorvel

// The sheet of a message that failed to send: why an upload failed, then
// copy (with text), retry and discard.
Column {
    id: sheetContent

    property var sheet
    property string messageId
    property MessagingThreadViewState view
    property AppTheme theme
    signal copyChosen(string messageId)
    readonly property string subtitle: view ? view.failedSubtitle(messageId) : ""
    readonly property color errorColour: theme ? theme.error : "#BA1A1A"

    objectName: "messaging_failed_sheet"
    width: parent ? parent.width : 360
    bottomPadding: 16

    function close() { if (sheetContent.sheet) sheetContent.sheet.close() }

    StyledText {
        objectName: "messaging_failed_subtitle"
        visible: sheetContent.subtitle !== ""
        width: parent.width
        leftPadding: 24; rightPadding: 24; bottomPadding: 8
        wrapMode: Text.Wrap
        textStyle: TypeScale.bodySmall
        color: sheetContent.errorColour
        text: sheetContent.subtitle
    }
    ItemDelegate {
        objectName: "messaging_message_copy"
        visible: sheetContent.view && sheetContent.view.textOf(sheetContent.messageId) !== ""
        width: parent.width
        text: "\u2398   " + (sheetContent.view ? sheetContent.view.texts["4_1_common_labels_and_buttons_common_copy_text_menuItem"] : "")
        onClicked: { const id = sheetContent.messageId; sheetContent.close(); sheetContent.copyChosen(id) }
    }
    ItemDelegate {
        objectName: "messaging_message_retry"
        width: parent.width
        text: "\u21BB   " + (sheetContent.view ? sheetContent.view.texts["21_0_messaging_thread_retry_label"] : "")
        onClicked: { const id = sheetContent.messageId; const v = sheetContent.view; sheetContent.close(); v.retry(id) }
    }
    ItemDelegate {
        objectName: "messaging_message_discard"
        width: parent.width
        contentItem: StyledText {
            color: sheetContent.errorColour
            text: "\u{1F5D1}   " + (sheetContent.view ? sheetContent.view.texts["21_0_messaging_thread_discard_label"] : "")
        }
        onClicked: { const id = sheetContent.messageId; const v = sheetContent.view; sheetContent.close(); v.confirmDiscard(id) }
    }
}
