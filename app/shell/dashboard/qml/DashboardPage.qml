import QtQuick
import QtQuick.Controls
import Quorvel

// The home screen of a signed-in member: four tabs (home, discover, videos,
// global) under a top bar, five navigation slots in a bottom bar on narrow
// windows or a rail on wide ones, and the app and settings menus at the sides.
Rectangle {
    id: page

    property string routeName
    property AppTheme theme
    // The route view hands a tab router's node to a page that shows the tabs itself.
    readonly property bool hostsTabs: true
    property RouteNode tabsNode
    property ShellScope scope: typeof shellScope !== "undefined" ? shellScope : null
    property DashboardState dash: null
    readonly property bool wide: page.dash ? page.dash.isWide(page.width) : page.width >= 600
    readonly property var texts: page.scope ? page.scope.localization.texts : ({})

    objectName: "dashboardPage"
    color: page.theme ? page.theme.pageBackground : "#D5E4EB"

    function ensureState() {
        if (!page.dash && page.scope && page.tabsNode)
            page.dash = page.scope.createDashboard(page.tabsNode, page)
    }
    onTabsNodeChanged: ensureState()
    onScopeChanged: ensureState()
    Component.onCompleted: ensureState()

    function tr(key) {
        const text = page.texts[key]
        return text === undefined ? key : text
    }

    Connections {
        target: page.dash
        function onKeyboardDismissRequested() { page.forceActiveFocus() }
        function onWelcomeRequested() { welcome.open() }
        function onLanguageSheetRequested() { page.openLanguageSheet() }
        function onNotificationNoticeRequested() {
            if (page.scope)
                page.scope.sheets.openAppBottomSheet(notificationPromptContent, { router: page.scope.router })
        }
    }

    Shortcut {
        sequences: [StandardKey.Back, "Back"]
        enabled: page.visible && page.dash !== null
        onActivated: page.dash.back()
    }

    DashboardNavRail {
        id: rail
        objectName: "navRail"
        visible: page.wide
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        dash: page.dash
        theme: page.theme
        labelOf: page.tr
        onMenuRequested: appMenu.open()
    }

    Rectangle {
        id: railDivider
        visible: page.wide
        anchors.left: rail.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: page.theme ? page.theme.outline : "#C0C8CC"
    }

    Item {
        id: main
        anchors.left: page.wide ? railDivider.right : parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: page.wide ? parent.bottom : bottomArea.top

        DashboardTopBar {
            id: topBar
            objectName: "topBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            present: page.dash !== null && page.dash.hasTopBar
            shown: page.dash !== null && page.dash.topBarVisible
            wide: page.wide
            dash: page.dash
            theme: page.theme
            labelOf: page.tr
            onAppMenuRequested: appMenu.open()
            onSettingsMenuRequested: {
                page.dash.settingsMenuOpening()
                settingsMenu.open()
            }
        }

        // The upload of a post being published, above the home tab.
        PostUploadBanner {
            id: uploadBanner
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: topBar.bottom
            height: page.dash !== null && page.dash.activeTab === 0 ? implicitHeight : 0
            clip: true
            router: page.scope ? page.scope.router : null
            dialogs: page.scope ? page.scope.dialogs : null
            theme: page.theme
            texts: page.texts
        }

        // The scroll notices of the active tab's feeds hide and show the top bar.
        ScrollNotificationListener {
            id: tabArea
            objectName: "tabArea"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: uploadBanner.bottom
            anchors.bottom: parent.bottom
            clip: true
            onScrollNotice: (userScroll, vertical, direction, offset) => {
                if (page.dash)
                    page.dash.scrolled(userScroll, vertical, direction, offset)
            }

            Repeater {
                model: page.tabsNode ? page.tabsNode.children : []
                delegate: Loader {
                    id: tab
                    required property var modelData
                    required property int index
                    readonly property bool current: page.dash !== null && page.dash.activeTab === tab.index
                    property bool visited: false

                    objectName: "dashboardTab:" + tab.index
                    anchors.fill: parent
                    // Built when first shown, then kept while the dashboard lives.
                    active: tab.visited
                    onCurrentChanged: if (tab.current) tab.visited = true
                    Component.onCompleted: if (tab.current) tab.visited = true
                    opacity: tab.current ? 1 : 0
                    visible: tab.opacity > 0
                    Behavior on opacity {
                        NumberAnimation {
                            duration: 300
                            easing.type: Easing.BezierSpline
                            easing.bezierCurve: [0.25, 0.1, 0.25, 1.0, 1, 1]
                        }
                    }
                    sourceComponent: RouteNodeView {
                        node: tab.modelData as RouteNode
                        theme: page.theme
                        router: page.scope ? page.scope.router as StackRouter : null
                        // The tabs' toasts and dialogs show over the window.
                        snackBars: page.scope ? page.scope.snackBars : null
                        dialogs: page.scope ? page.scope.dialogs : null
                    }
                }
            }
        }
    }

    // The home feed's share button starts a new post; it waits while a post
    // is being published.
    ExpandingActionButton {
        objectName: "shareActionButton"
        visible: page.dash !== null && page.dash.activeTab === 0 && !uploadBanner.pending
        anchors.right: main.right
        anchors.bottom: main.bottom
        anchors.margins: 16
        icon: "plus"
        label: page.tr("4_0_main_app_navigation_navigation_share_label")
        heroTag: "home_page_fab_expanded"
        theme: page.theme
        onTriggered: {
            page.dash.sharePressed()
            page.scope.sheets.openAppBottomSheet(postTypeSheet, { texts: page.texts, router: page.scope.router })
        }
    }
    Component {
        id: postTypeSheet
        PostTypePickerSheet {}
    }

    Item {
        id: bottomArea
        visible: !page.wide
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: page.wide ? 0 : navBar.height + 1

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 1
            color: page.theme ? page.theme.outline : "#C0C8CC"
        }

        DashboardNavBar {
            id: navBar
            objectName: "navBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            dash: page.dash
            theme: page.theme
        }
    }

    AppMenuPanel {
        id: appMenu
        objectName: "appMenu"
        edge: Qt.LeftEdge
        height: page.height
        dash: page.dash
        theme: page.theme
        labelOf: page.tr
        onWelcomeRequested: welcome.open()
    }

    SettingsMenuPanel {
        id: settingsMenu
        objectName: "settingsMenu"
        edge: Qt.RightEdge
        height: page.height
        dash: page.dash
        theme: page.theme
        labelOf: page.tr
        onLanguageRequested: page.openLanguageSheet()
    }

    WelcomeDialog {
        id: welcome
        objectName: "welcomeDialog"
        dash: page.dash
        hostPage: page
        theme: page.theme
        labelOf: page.tr
    }

    // The language sheet in the window's bottom sheets; its list and choice
    // are made once for the page.
    property LanguageSheetState languageSelection: null
    function openLanguageSheet() {
        if (!page.scope)
            return
        if (!page.languageSelection)
            page.languageSelection = page.scope.createLanguageSheet(page)
        page.scope.sheets.openAppBottomSheet(languageSheetContent, { selection: page.languageSelection })
    }
    Component {
        id: notificationPromptContent
        NotificationPermissionPrompt {
            texts: page.texts
        }
    }
    Component {
        id: languageSheetContent
        LanguageSheet {
            texts: page.texts
        }
    }
}
