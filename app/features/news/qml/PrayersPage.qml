import QtQuick
import QtQuick.Controls
import Quorvel

// The prayer queue: one request at a time over the whole page, moved through
// vertically (swipe, drag, arrow keys), then the end page; a close button at
// the top right. Always drawn in the dark theme.
Rectangle {
    id: root

    property string routeName
    property AppTheme theme
    // The application's dark theme, whatever the theme mode.
    readonly property KitColors dark: KitColors {
        primary: "#80CFFF"; textOnPrimary: "#00344B"; surface: "#101415"; textOnSurface: "#E1E3E3"
        textOnSurfaceVariant: "#C2C7CF"; outline: "#8C9199"; outlineVariant: "#42474E"
        surfaceContainerHighest: "#2A2C2E"
    }

    objectName: "page:PrayersRoute"
    color: root.dark.surface
    focus: true

    PrayersPageState { id: prayers; page: root }

    Keys.onEscapePressed: prayers.close()

    ListModel { id: pageModel }
    function syncPages() {
        const wanted = prayers.stories.length + 1
        while (pageModel.count < wanted) pageModel.append({ page: pageModel.count })
        while (pageModel.count > wanted) pageModel.remove(pageModel.count - 1)
    }
    Connections {
        target: prayers
        function onStoriesChanged() { root.syncPages() }
    }
    Component.onCompleted: root.syncPages()

    ListView {
        id: pager
        objectName: "prayersPager"
        anchors.fill: parent
        visible: prayers.stories.length > 0
        focus: visible
        orientation: ListView.Vertical
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        preferredHighlightBegin: 0
        preferredHighlightEnd: height
        highlightMoveDuration: 300
        boundsBehavior: Flickable.DragOverBounds
        cacheBuffer: 0
        // One page per request and the end page. Pages are added and taken at
        // the end, so that a page arriving leaves the pager where it is (a
        // new count as the model would start it again at the first card).
        model: pageModel
        onCurrentIndexChanged: prayers.pageChanged(currentIndex)
        onVisibleChanged: if (visible) forceActiveFocus()
        Component.onCompleted: if (visible) forceActiveFocus()
        onDragEnded: if (pager.contentY < -64 && pager.currentIndex === 0) prayers.refresh()
        Keys.onDownPressed: if (pager.currentIndex < pager.count - 1) pager.incrementCurrentIndex()
        Keys.onUpPressed: if (pager.currentIndex > 0) pager.decrementCurrentIndex()
        delegate: Loader {
            required property int index
            width: pager.width
            height: pager.height
            sourceComponent: index < prayers.stories.length ? cardPage : endPage
            Component {
                id: cardPage
                PrayerStoryCard {
                    story: prayers.stories[index] ?? ({})
                    texts: prayers.texts
                    colors: root.dark
                    toggle: (id, kind) => prayers.toggleReaction(id, kind)
                }
            }
            Component {
                id: endPage
                PrayersEndView {
                    empty: false
                    texts: prayers.texts
                    colors: root.dark
                    onCloseRequested: prayers.close()
                }
            }
        }
    }

    NetworkErrorView {
        objectName: "prayersError"
        message: prayers.texts["3_1_error_network_helptext"] ?? ""
        retryLabel: prayers.texts["4_1_common_labels_and_buttons_common_retry_buttonText"] ?? ""
        anchors.centerIn: parent
        visible: prayers.stories.length === 0 && prayers.emptyState === "error"
        onRetry: prayers.retry()
    }
    BusyIndicator {
        objectName: "prayersLoading"
        anchors.centerIn: parent
        visible: prayers.stories.length === 0 && prayers.emptyState === "loading"
        running: visible
    }
    Flickable {
        anchors.fill: parent
        visible: prayers.stories.length === 0 && prayers.emptyState === "end"
        contentHeight: height
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (contentY < -64) prayers.refresh()
        PrayersEndView {
            objectName: "prayersEmptyEnd"
            width: parent.width
            height: parent.height
            empty: prayers.nothingAnswered
            texts: prayers.texts
            colors: root.dark
            onCloseRequested: prayers.close()
        }
    }

    PrayerSwipeHint {
        anchors.fill: parent
        visible: prayers.showSwipeHint
        texts: prayers.texts
        // The keys go back to the pager once the hint's button is pressed.
        onDismissed: { prayers.dismissSwipeHint(); pager.forceActiveFocus() }
    }

    Button {
        objectName: "prayersClose"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 12
        flat: true
        text: prayers.texts["supporter_prayers_close_label"] ?? ""
        palette.buttonText: "white"
        icon.color: "white"
        onClicked: prayers.close()
    }
}
