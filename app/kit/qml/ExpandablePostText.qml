import QtQuick
import Quorvel

// A post's body in the feed: shortened to 400 characters with a see-more link,
// or whole with links and a see-less link. The caller owns `expanded` and flips
// it in its handlers.
Column {
    id: view

    required property LinkOpener opener
    property string fullText
    property bool expanded: false
    property string seeMoreLabel
    property string seeLessLabel
    property bool collapsible: true
    property KitColors colors: KitColors {}
    readonly property int collapseLength: 400

    signal tapped()
    signal expandRequested()
    signal collapseRequested()

    spacing: 4

    StyledText {
        objectName: "postBodyCollapsed"
        textStyle: TypeScale.bodyMedium
        visible: !view.expanded
        width: view.width
        wrapMode: Text.Wrap
        textFormat: Text.RichText
        readonly property bool shortened: view.fullText.length > view.collapseLength
        text: (shortened ? view.fullText.substring(0, view.collapseLength).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/\n/g, "<br>") + "... "
                           + "<a href=\"more\" style=\"color:" + view.colors.primary + "; text-decoration:none\">" + view.seeMoreLabel + "</a>"
                         : view.fullText.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/\n/g, "<br>"))
        onLinkActivated: view.expandRequested()
        TapHandler { onTapped: if (parent.hoveredLink === "") view.tapped() }
    }

    LinkifiedText {
        objectName: "postBodyExpanded"
        visible: view.expanded
        width: view.width
        opener: view.opener
        plainText: view.fullText
        colors: view.colors
    }

    StyledText {
        objectName: "postBodySeeLess"
        textStyle: TypeScale.bodyMedium
        visible: view.expanded && view.collapsible
        topPadding: 4
        text: view.seeLessLabel
        color: view.colors.primary
        TapHandler { onTapped: view.collapseRequested() }
    }
}
