import QtQuick
import Quorvel

// A sentence whose runs are plain text or links ({text, link}); a link shows
// in the primary colour with a pointing hand; tapping it reports its target
// through linkActivated.
Text {
    color: palette.windowText
    id: sentence

    property var runs: []
    property color linkColor: "#00677F"

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    width: parent ? parent.width : 300
    textFormat: Text.StyledText
    wrapMode: Text.WordWrap
    font.pixelSize: 16
    lineHeight: 1.5
    text: sentence.runs.map(run => run.link === "" ? sentence.escaped(run.text)
        : "<a href=\"" + run.link + "\"><font color=\"" + sentence.linkColor + "\">" + sentence.escaped(run.text) + "</font></a>").join("")

    HoverHandler { cursorShape: sentence.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor }
}
