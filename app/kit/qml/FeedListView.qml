import QtQuick
import Quorvel

// The list of a feed-like page (posts, stories, videos, conversations): a
// vertical list that reports its scrolling to the listeners above it, so
// that the dashboard's top bar slides away while the member reads on.
ListView {
    id: list

    clip: true
    orientation: ListView.Vertical

    readonly property ScrollReporter scrollReporter: ScrollReporter {
        flickable: list
    }
}
