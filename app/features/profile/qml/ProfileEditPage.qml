import QtQuick
import QtQuick.Controls
import Quorvel

// Editing the own profile: the tabs info, photos, location and delete, each
// a route of its own shown below the tab bar.
ChannelAdminFrame {
    id: root

    property string routeName
    readonly property bool hostsTabs: true
    property RouteNode tabsNode
    property StackRouter router
    readonly property var shownTab: root.tabsNode && root.tabsNode.activeIndex >= 0
                                    ? (root.tabsNode.children[root.tabsNode.activeIndex] ?? null) : null

    pageState: ProfileEditState { id: ps; page: root }
    objectName: "profile_edit_page"
    title: ps.label("8_1_edit_profile_profile_edit_pageTitle")
    scrolls: false
    // An upload of the photos tab covers the page and keeps it.
    backEnabled: !ps.busy

    Component.onCompleted: Qt.callLater(() => {
        // Once, after the first frame: the asked tab.
        if (root.tabsNode && root.router)
            root.router.setActiveTab(root.tabsNode, ps.initialTab)
    })

    body: [
        KitTabBar {
            id: tabs
            objectName: "editTabs"
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: implicitHeight
            labels: ps.tabLabels
            theme: root.theme
            nameByIndex: true
            currentIndex: root.tabsNode ? Math.max(0, root.tabsNode.activeIndex) : 0
            onTabTapped: (index) => { if (root.tabsNode && root.router) root.router.setActiveTab(root.tabsNode, index) }
        },
        RouteNodeView {
            objectName: "editTabView"
            anchors { left: parent.left; right: parent.right; top: tabs.bottom; bottom: parent.bottom }
            theme: root.theme
            router: root.router
            snackBars: ps.snackBars
            dialogs: ps.dialogs
            node: root.shownTab as RouteNode
        }
    ]
}
