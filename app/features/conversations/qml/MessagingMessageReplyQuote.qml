import QtQuick
import QtQuick.Controls
import Quorvel

// The quoted message above a reply, in a bubble and above the composer: an
// accent bar, the sender, and the excerpt or the kind of the quoted message
// ("deleted" when nothing of it is known). Tappable when the quoted message
// can be reached; with a cancel button in the composer.
Rectangle {
    id: quote

    property string senderLabel
    property string excerpt
    property string kind: "text"
    property string kindLabel
    property bool missing: false
    property color accent: "#0395CC"
    property color textColour: "#191C1D"
    property bool tappable: false
    property bool cancellable: false
    property string cancelTooltip
    property string deletedText
    property string replyToText: "{}"
    signal tapped()
    signal cancelled()

    readonly property string lineText: missing ? deletedText : (excerpt !== "" ? excerpt : kindLabel)

    implicitHeight: 44
    height: 44
    radius: 8
    color: Qt.rgba(textColour.r, textColour.g, textColour.b, 0.06)
    Accessible.role: tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: replyToText.replace("{}", senderLabel)
    Accessible.description: lineText

    Rectangle { width: 3; height: parent.height; radius: 1.5; color: quote.accent }

    Column {
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - x - (cancel.visible ? cancel.width : 0) - 6
        StyledText {
            width: parent.width
            elide: Text.ElideRight
            textStyle: TypeScale.labelMedium
            color: quote.accent
            text: quote.senderLabel
        }
        Row {
            width: parent.width
            spacing: 4
            KitIcon {
                visible: !quote.missing && quote.kind !== "text"
                name: quote.kind === "video" ? "video" : quote.kind === "image" ? "image" : "document"
                size: 14
                color: quote.textColour
            }
            StyledText {
                objectName: "messaging_reply_quote_line"
                width: parent.width - 18
                elide: Text.ElideRight
                maximumLineCount: 1
                textStyle: TypeScale.bodySmall
                font.italic: quote.missing
                color: quote.textColour
                text: quote.lineText
            }
        }
    }
    TapHandler {
        enabled: quote.tappable
        onTapped: quote.tapped()
    }
    Button {
        id: cancel
        objectName: "messaging_reply_cancel"
        visible: quote.cancellable
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 36; height: 36
        flat: true
        focusPolicy: Qt.NoFocus
        ToolTip.text: quote.cancelTooltip
        contentItem: KitIcon { name: "close"; size: 16; color: quote.textColour }
        onClicked: quote.cancelled()
    }
}
