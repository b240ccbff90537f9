import QtQuick
import QtQuick.Controls
import Quorvel

// The frame of the channel administration pages: an app bar with a back
// arrow, the title and trailing actions, and the page's content in one
// scrolling column at most 764 wide. Escape, the back key and the mouse's
// back button go back like the arrow, unless `backEnabled` is false. A tap
// outside a field removes the focus.
Rectangle {
    id: frame

    required property AccountPageState pageState
    property AppTheme theme
    property string title: ""
    property bool showAppBar: true
    property bool backEnabled: true
    property bool scrolls: true
    // The glyph of the leading button: a back arrow, or a close (x).
    property string backGlyph: "\u2190"
    // Whether Escape and the back keys reach the page (not while a sheet of
    // the page is open over it).
    property bool backKeysEnabled: true
    property alias trailing: trailingRow.data
    default property alias content: column.data
    property alias flickable: flick
    // Content that fills the page below the app bar instead of the column.
    property alias body: bodyItem.data
    readonly property color textColor: frame.theme ? frame.theme.onSurface : "#191C1D"
    readonly property color subtleColor: frame.theme ? frame.theme.onSurfaceVariant : "#40484C"
    readonly property color primaryColor: frame.theme ? frame.theme.primary : "#00677F"
    readonly property color errorColor: frame.theme ? frame.theme.error : "#BA1A1A"
    readonly property color surfaceColor: frame.theme ? frame.theme.surface : "#FFFFFF"
    readonly property color outlineColor: frame.theme ? frame.theme.outline : "#70787D"

    // What the arrow, Escape and the back buttons do, when not simply going
    // back (a page that asks first).
    property var customBack: null

    function goBack() {
        if (!frame.backEnabled)
            return
        if (frame.customBack)
            frame.customBack()
        else
            frame.pageState.goBack()
    }

    color: frame.theme ? frame.theme.pageBackground : "#F6FAFD"
    // Only a page with its own app bar goes back; the tabs of the edit page
    // leave it to the page that hosts them.
    Shortcut {
        sequences: ["Escape", StandardKey.Back, "Back"]
        enabled: frame.visible && frame.showAppBar && frame.backKeysEnabled && frame.pageState.dialogKind === ""
        onActivated: frame.goBack()
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.BackButton
        onClicked: (mouse) => {
            if (mouse.button === Qt.BackButton)
                frame.goBack()
            else
                frame.pageState.clearFocus()
        }
    }

    Rectangle {
        id: appBar
        objectName: "appBar"
        visible: frame.showAppBar
        height: frame.showAppBar ? 56 : 0
        anchors { left: parent.left; right: parent.right; top: parent.top }
        color: frame.theme ? frame.theme.appBarBackground : "#F6FAFD"

        ToolButton {
            focusPolicy: Qt.NoFocus
            id: backButton
            objectName: "backButton"
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            enabled: frame.backEnabled
            text: frame.backGlyph
            font.pixelSize: 22
            onClicked: frame.goBack()
        }
        Text {
            objectName: "pageTitle"
            anchors { left: backButton.right; leftMargin: 8; right: trailingRow.left; verticalCenter: parent.verticalCenter }
            text: frame.title
            elide: Text.ElideRight
            color: frame.textColor
            font.family: frame.theme ? frame.theme.fontFamily : ""
            font.pixelSize: 20
        }
        Row {
            id: trailingRow
            anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            spacing: 4
        }
    }

    Item {
        id: bodyItem
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }
    }

    Flickable {
        id: flick
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }
        contentHeight: column.implicitHeight + 48
        interactive: frame.scrolls && contentHeight > height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: Math.max(16, (flick.width - 764) / 2)
            y: 16
            width: Math.min(764, flick.width - 32)
            spacing: 16
        }
    }
}
