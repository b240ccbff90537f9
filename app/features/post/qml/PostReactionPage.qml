import QtQuick
import QtQuick.Layouts
import Quorvel

// Who reacted to a post and who viewed it: four tabs under a bar with a
// close button. Escape closes the page.
FocusScope {
    id: page

    property string routeName
    property AppTheme theme
    property StackRouter router
    readonly property bool hostsTabs: true
    property RouteNode tabsNode
    property var scope: typeof shellScope !== "undefined" ? shellScope : null
    readonly property int activeTab: page.tabsNode ? Math.max(0, page.tabsNode.activeIndex) : 0
    readonly property var tabs: [
        { label: "4_6_view_reactions_reactions_likes_label", glyph: "heart" },
        { label: "4_6_view_reactions_reactions_prayer_label", glyph: "prayer" },
        { label: "4_6_view_reactions_reactions_praise_label", glyph: "praise" },
        { label: "4_7_view_a_post_reactions_title", glyph: "eye" }]
    property bool announced: false

    objectName: "page:PostReactionRoute"

    PostReactionsPageState {
        id: reactions
        page: page
        // Once: the first tab's event, and that tab shown after the first frame.
        onAttached: {
            if (page.announced)
                return
            page.announced = true
            reactions.tabShown(reactions.initialTab)
            Qt.callLater(() => {
                if (page.router && page.tabsNode && page.activeTab !== reactions.initialTab)
                    page.router.setActiveTab(page.tabsNode, reactions.initialTab)
            })
        }
    }

    Component.onCompleted: page.forceActiveFocus()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            event.accepted = true
            reactions.close()
        }
    }

    Rectangle { anchors.fill: parent; color: page.theme ? page.theme.pageBackground : "#D5E4EB" }

    Column {
        id: head
        anchors { left: parent.left; right: parent.right; top: parent.top }
        Rectangle {
            width: parent.width
            height: 56
            color: page.theme ? page.theme.appBarBackground : "#F8FAFA"
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 8
                Item {
                    objectName: "reactionsClose"
                    implicitWidth: 40; implicitHeight: 40
                    PostIcon { anchors.centerIn: parent; glyph: "close"; color: page.theme ? page.theme.onSurface : "black" }
                    TapHandler { onTapped: reactions.close() }
                }
                StyledText {
                    Layout.fillWidth: true
                    textStyle: TypeScale.titleLarge
                    text: reactions.texts["4_5_post_menu_post_viewReactions_menuItem"] ?? ""
                    color: page.theme ? page.theme.onSurface : "#191C1D"
                }
            }
        }
        Row {
            width: parent.width
            height: 48
            Repeater {
                model: page.tabs
                delegate: Item {
                    required property var modelData
                    required property int index
                    objectName: "reactionsTab:" + index
                    width: parent.width / 4
                    height: 48
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        PostIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: modelData.glyph; size: 20
                            color: page.activeTab === index ? (page.theme ? page.theme.primary : "#0395CC") : "#70787D"
                        }
                        StyledText {
                            anchors.verticalCenter: parent.verticalCenter
                            textStyle: TypeScale.titleSmall
                            text: reactions.texts[modelData.label] ?? ""
                            color: page.activeTab === index ? (page.theme ? page.theme.primary : "#0395CC") : "#40484C"
                        }
                    }
                    Rectangle {
                        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                        height: 3
                        visible: page.activeTab === index
                        color: page.theme ? page.theme.primary : "#0395CC"
                    }
                    TapHandler {
                        onTapped: {
                            reactions.tabShown(index)
                            if (page.router && page.tabsNode) page.router.setActiveTab(page.tabsNode, index)
                        }
                    }
                }
            }
        }
    }

    Item {
        anchors { top: head.bottom; bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
        width: Math.min(764, page.width)
        Repeater {
            model: page.tabsNode ? page.tabsNode.children : []
            delegate: Loader {
                id: tab
                required property var modelData
                required property int index
                anchors.fill: parent
                anchors.margins: 16
                active: page.activeTab === tab.index
                visible: active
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
