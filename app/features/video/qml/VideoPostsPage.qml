import QtQuick
import QtQuick.Controls
import Quorvel

// The video posts from an opened video post on, one per page.
FocusScope {
    id: root

    property string routeName
    property AppTheme theme
    property StackRouter router
    property RouteNode routeNode

    objectName: "page:VideoPostRoute"
    VideoPostsPageState { id: state; page: root }

    VideoPager {
        anchors.fill: parent
        focus: true
        pagerState: state
        emptyText: ""
        retryText: state.texts["3_1_error_network_helptext"] || "No connection."
    }

    ToolButton {
        objectName: "videoPostsBack"
        x: 8; y: 8
        text: "\u2190"
        palette.buttonText: "white"
        font.pixelSize: 22
        onClicked: state.goBack()
    }
    Keys.onEscapePressed: state.goBack()
}
