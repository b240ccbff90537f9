import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// The home slot: the bar of seven tabs over the feed of the active tab
// (at most 764 wide), and the share button.
Rectangle {
    id: page

    property string routeName
    property AppTheme theme
    property StackRouter router
    readonly property bool hostsTabs: true
    property RouteNode tabsNode
    property var scope: typeof shellScope !== "undefined" ? shellScope : null
    readonly property var texts: page.scope ? page.scope.localization.texts : ({})
    readonly property var labels: ["4_2_home_feed_filter_tabs_home_viewAllPosts_label",
        "4_2_home_feed_filter_tabs_home_viewPrayerRequests_label",
        "4_2_home_feed_filter_tabs_home_viewPraise_label",
        "4_2_home_feed_filter_tabs_home_viewBaptisms_label",
        "4_2_home_feed_filter_tabs_home_viewSalvation_label",
        "4_2_home_feed_filter_tabs_home_viewObedience_label",
        "4_1_common_labels_and_buttons_common_other_buttonText"]
    readonly property int activeTab: page.tabsNode ? Math.max(0, page.tabsNode.activeIndex) : 0

    objectName: "homePage"
    color: page.theme ? page.theme.pageBackground : "#D5E4EB"

    // Loads the member and tells the server that home was reached.
    HomePageState { page: page }

    function tr(key) {
        const text = page.texts[key]
        return text === undefined ? key : text
    }

    Flickable {
        id: tabBar
        objectName: "homeTabBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 48
        contentWidth: tabRow.width
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: tabRow
            height: parent.height
            Repeater {
                model: page.labels
                delegate: Item {
                    required property string modelData
                    required property int index
                    objectName: "homeTab:" + index
                    width: label.implicitWidth + 32
                    height: tabBar.height
                    StyledText {
                        id: label
                        anchors.centerIn: parent
                        textStyle: TypeScale.titleSmall
                        text: page.tr(modelData)
                        color: page.activeTab === index ? (page.theme ? page.theme.primary : "#0395CC")
                                                        : (page.theme ? page.theme.onSurfaceVariant : "#40484C")
                    }
                    Rectangle {
                        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                        height: 3
                        visible: page.activeTab === index
                        color: page.theme ? page.theme.primary : "#0395CC"
                    }
                    TapHandler {
                        onTapped: if (page.router && page.tabsNode) page.router.setActiveTab(page.tabsNode, index)
                    }
                }
            }
        }
    }

    Item {
        id: body
        anchors { top: tabBar.bottom; bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
        width: Math.min(764, page.width)
        clip: true
        Repeater {
            model: page.tabsNode ? page.tabsNode.children : []
            delegate: Loader {
                id: tab
                required property var modelData
                required property int index
                readonly property bool current: page.activeTab === tab.index
                property bool visited: false
                objectName: "homeTabPage:" + tab.index
                anchors.fill: parent
                active: tab.visited
                visible: tab.current
                onCurrentChanged: if (tab.current) tab.visited = true
                Component.onCompleted: if (tab.current) tab.visited = true
                sourceComponent: RouteNodeView {
                    node: tab.modelData as RouteNode
                    theme: page.theme
                    router: page.router
                    snackBars: page.scope ? page.scope.snackBars : null
                    dialogs: page.scope ? page.scope.dialogs : null
                }
            }
        }
    }
}
