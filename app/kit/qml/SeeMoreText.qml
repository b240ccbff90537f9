import QtQuick
import Quorvel

// A long text shortened to 200 characters with a see-more toggle; the words of
// a search can be marked in it.
StyledText {
    id: view
    textStyle: TypeScale.bodyMedium

    property string fullText
    property string highlight
    property bool expanded: false
    // Already translated labels.
    property string seeMoreLabel
    property string seeLessLabel
    property KitColors colors: KitColors {}

    readonly property bool hasToggle: Kit.seeMoreHasToggle(fullText)

    textFormat: Text.RichText
    wrapMode: Text.Wrap
    text: Kit.seeMoreHtml(fullText, highlight, expanded, colors.tertiaryContainer)
          + (hasToggle ? " <a href=\"toggle\" style=\"color:" + colors.primary + "; text-decoration:none\">"
                         + (expanded ? seeLessLabel : seeMoreLabel) + "</a>" : "")

    onLinkActivated: (link) => { if (link === "toggle") view.expanded = !view.expanded }

    HoverHandler {
        cursorShape: view.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
