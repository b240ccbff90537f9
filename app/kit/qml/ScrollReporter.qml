import QtQuick

// Reports a scroll area's scrolling to the ScrollNotificationListeners above
// it: an update notice on every change of the offset, and while the member
// scrolls (dragging, flicking, the mouse wheel) a user-scroll notice each
// time the direction changes, then an idle one when the movement ends.
// Offsets the program sets alone give only update notices.
QtObject {
    id: reporter

    required property Flickable flickable
    // The axis it scrolls on.
    property bool vertical: true

    property int userDirection: 0
    property real lastOffset: 0

    function offset() {
        const f = reporter.flickable
        return reporter.vertical ? f.contentY - f.originY : f.contentX - f.originX
    }

    function send(userScroll, direction, offset) {
        for (let item = reporter.flickable.parent; item; item = item.parent) {
            if (item.listensToScrollNotices === true)
                item.scrollNotice(userScroll, reporter.vertical, direction, offset)
        }
    }

    function moved() {
        const now = reporter.offset()
        const delta = now - reporter.lastOffset
        reporter.lastOffset = now
        if (delta === 0)
            return
        if (reporter.flickable.moving) {
            const direction = delta > 0 ? -1 : 1
            if (direction !== reporter.userDirection) {
                reporter.userDirection = direction
                reporter.send(true, direction, now)
            }
        }
        reporter.send(false, 0, now)
    }

    property Connections connections: Connections {
        target: reporter.flickable
        function onContentYChanged() { if (reporter.vertical) reporter.moved() }
        function onContentXChanged() { if (!reporter.vertical) reporter.moved() }
        function onMovementEnded() {
            if (reporter.userDirection === 0)
                return
            reporter.userDirection = 0
            reporter.send(true, 0, reporter.offset())
        }
    }

    Component.onCompleted: reporter.lastOffset = reporter.offset()
}
