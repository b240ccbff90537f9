import QtQuick
import Quorvel

// The terms text with its links ("[label](TermsLink)") in the primary colour;
// a tap on a link hands its target to `linkTapped`.
Text {
    id: terms

    property string source: ""
    property AppTheme theme
    signal linkTapped(string target)

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    textFormat: Text.StyledText
    wrapMode: Text.WordWrap
    horizontalAlignment: Text.AlignHCenter
    font.pixelSize: 16
    lineHeight: 1.5
    color: terms.theme ? terms.theme.onSurface : "black"
    linkColor: terms.theme ? terms.theme.primary : "#3b5bdb"
    text: {
        const pattern = /\[(.*?)\]\((.*?)\)/g
        let out = ""
        let last = 0
        let match
        while ((match = pattern.exec(terms.source)) !== null) {
            out += terms.escaped(terms.source.substring(last, match.index))
            out += "<a href=\"" + encodeURIComponent(match[2]) + "\">" + terms.escaped(match[1]) + "</a>"
            last = match.index + match[0].length
        }
        return out + terms.escaped(terms.source.substring(last))
    }
    onLinkActivated: (link) => terms.linkTapped(decodeURIComponent(link))

    HoverHandler {
        cursorShape: terms.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
