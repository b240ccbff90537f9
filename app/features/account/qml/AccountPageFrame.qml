import QtQuick
import QtQuick.Controls
import Quorvel

// The frame of the account pages: an optional app bar with a back arrow and
// the page's content (scrolling when the window is too low). A tap outside a
// field removes the focus. Toasts, snack bars and dialogs show in the
// window's hosts of the application shell, like those of every other page.
Rectangle {
    id: frame

    required property AccountPageState pageState
    property AppTheme theme
    property bool showAppBar: true
    property bool showBackButton: true
    property string appBarTrailingText: ""
    default property alias content: body.data
    property alias bottomBar: bottom.data
    readonly property real contentHeight: flick.height
    // A picture behind everything, covering the whole page.
    property url backgroundSource: ""

    color: frame.theme ? frame.theme.pageBackground : "#D5E4EB"

    CoverPicture {
        objectName: "pageBackground"
        anchors.fill: parent
        visible: frame.backgroundSource.toString() !== ""
        picture: frame.backgroundSource
    }

    MouseArea {
        anchors.fill: parent
        onClicked: frame.pageState.clearFocus()
    }

    Item {
        id: appBar
        objectName: "appBar"
        visible: frame.showAppBar
        height: frame.showAppBar ? 56 : 0
        anchors { left: parent.left; right: parent.right; top: parent.top }

        ToolButton {
            objectName: "backButton"
            visible: frame.showBackButton
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            text: "\u2190"
            font.pixelSize: 22
            onClicked: frame.pageState.goBack()
        }
        Text {
            objectName: "appBarTrailing"
            anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
            text: frame.appBarTrailingText
            color: frame.theme ? frame.theme.onSurface : "black"
            font.pixelSize: 16
        }
    }

    Flickable {
        id: flick
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: bottom.top }
        contentWidth: width
        contentHeight: Math.max(height, body.childrenRect.height)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Item {
            id: body
            width: flick.width
            height: flick.height
        }
    }

    Item {
        id: bottom
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: childrenRect.height
    }
}
