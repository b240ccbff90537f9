import QtQuick
import Quorvel

// User-written text whose web and e-mail addresses can be tapped and open
// outside the application.
Text {
    id: view

    required property LinkOpener opener
    property string plainText
    property real baseFontSize: 14
    property KitColors colors: KitColors {}

    text: Kit.linkifiedHtml(plainText, colors.primary)
    textFormat: Text.RichText
    color: view.palette.windowText
    // The size is scaled once here; the text itself is not scaled again.
    font.pixelSize: baseFontSize
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignLeft
    clip: true

    onLinkActivated: (link) => opener.openLink(link, Kit.linkShownText(plainText, link))

    HoverHandler {
        cursorShape: view.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
