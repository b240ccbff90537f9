import QtQuick

// Hears the scroll notices of the scroll areas inside it that report them
// (ScrollReporter, FeedListView) as they bubble up the item tree. Listening
// never stops a notice: listeners further up hear it too.
Item {
    readonly property bool listensToScrollNotices: true

    // userScroll: the member changed the scroll direction (direction 1
    // forward, towards the start; -1 reverse, reading further down; 0 the
    // movement ended); otherwise the offset changed. offset: the scroll
    // offset from the start, below 0 while overscrolled there.
    signal scrollNotice(bool userScroll, bool vertical, int direction, real offset)
}
