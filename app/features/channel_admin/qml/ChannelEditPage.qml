import QtQuick
import QtQuick.Controls
import Quorvel

// Editing a channel: the tabs Info, Photos, Location and Settings, each a
// route of its own shown below the tab bar.
ChannelAdminFrame {
    id: root

    property string routeName
    readonly property bool hostsTabs: true
    property RouteNode tabsNode
    property StackRouter router
    readonly property var shownTab: root.tabsNode && root.tabsNode.activeIndex >= 0
                                    ? (root.tabsNode.children[root.tabsNode.activeIndex] ?? null) : null

    pageState: ChannelEditState { id: ps; page: root }
    objectName: "page:ChannelEditRoute"
    title: "Edit channel"
    scrolls: false
    // An upload of the Photos tab covers the page and keeps it.
    backEnabled: !ps.busy

    trailing: [
        ToolButton {
            focusPolicy: Qt.NoFocus
            objectName: "inviteButton"
            text: "Invite"
            onClicked: ps.openInvite()
        },
        ToolButton {
            focusPolicy: Qt.NoFocus
            objectName: "membersButton"
            text: "Members"
            onClicked: ps.openMembers()
        }
    ]

    Component.onCompleted: Qt.callLater(() => {
        // Once, after the first frame: the Info tab.
        if (root.tabsNode && root.router)
            root.router.setActiveTab(root.tabsNode, 0)
    })

    body: [
        KitTabBar {
            id: tabs
            objectName: "editTabs"
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: implicitHeight
            labels: ps.tabLabels
            theme: root.theme
            currentIndex: root.tabsNode ? Math.max(0, root.tabsNode.activeIndex) : 0
            onTabTapped: (index) => { if (root.tabsNode && root.router) root.router.setActiveTab(root.tabsNode, index) }
        },
        RouteNodeView {
            id: tabView
            objectName: "editTabView"
            anchors { left: parent.left; right: parent.right; top: tabs.bottom; bottom: parent.bottom }
            theme: root.theme
            router: root.router
            snackBars: ps.snackBars
            dialogs: ps.dialogs
            node: root.shownTab as RouteNode
            opacity: 1
        }
    ]
}
