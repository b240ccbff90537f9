import QtQuick
import Quorvel

// The page of one conversation. On windows of 840 and wider the
// conversation moves into the inbox's second pane instead.
Rectangle {
    id: root

    property string routeName
    property AppTheme theme
    readonly property bool wide: root.width >= 840
    readonly property MessagingThreadPageState pageState: ps

    objectName: "page:MessagingThreadRoute"
    color: root.theme ? root.theme.pageBackground : "#EEF1F2"

    MessagingThreadPageState { id: ps; page: root }

    onWideChanged: if (root.wide) Qt.callLater(ps.moveToInbox)
    Connections {
        target: ps
        function onAttached() { if (root.wide) Qt.callLater(ps.moveToInbox) }
    }

    Loader {
        anchors.fill: parent
        active: !root.wide && ps.threadId !== ""
        sourceComponent: MessagingThreadView {
            threadId: ps.threadId
            embedded: false
            theme: root.theme
        }
    }
}
