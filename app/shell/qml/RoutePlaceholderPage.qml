import QtQuick
import Quorvel

// The page of a route whose feature has not provided its own page yet: it
// says so in a sentence a member can read (the route's name is only its
// object name). Like every page it can be left: the back button, Escape,
// Alt+Left (the platform's back keys) and the mouse's back button go back
// whenever the route is the one a back action removes (not a tab).
FocusScope {
    id: page

    property string routeName
    property string argsText
    property AppTheme theme
    property RouteNode routeNode
    property StackRouter router
    property ShellScope scope: typeof shellScope !== "undefined" ? shellScope : null
    readonly property var texts: page.scope ? page.scope.localization.texts : ({})
    readonly property bool leavable: page.router !== null && page.routeNode !== null
                                     && page.router.stack.length > 0 && page.router.canLeave(page.routeNode)

    objectName: "placeholder:" + routeName

    function leave() {
        if (page.leavable)
            page.router.pop()
    }

    // The shown page takes the keyboard, so that its back keys reach it.
    onVisibleChanged: if (page.visible) page.forceActiveFocus()
    Component.onCompleted: if (page.visible) page.forceActiveFocus()

    Keys.onPressed: (event) => {
        const modifiers = event.modifiers & ~Qt.KeypadModifier
        const back = (event.key === Qt.Key_Escape && modifiers === Qt.NoModifier)
                     || event.key === Qt.Key_Back || event.matches(StandardKey.Back)
        if (back && page.leavable) {
            event.accepted = true
            page.leave()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: page.theme ? page.theme.pageBackground : "#D5E4EB"
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: page.leave()
    }

    HeaderBackButton {
        objectName: "placeholderBackButton"
        visible: page.leavable
        y: 8
        router: page.router
        colors: KitColors {
            primary: page.theme ? page.theme.primary : "#0395CC"
            surface: page.theme ? page.theme.surface : "#F8FAFA"
        }
    }

    StyledText {
        objectName: "placeholderTitle"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: page.texts["1_0_status_pages_status_notReady_helpText"]
              ?? "This part of the app is not ready yet. Please come back soon."
        color: page.theme ? page.theme.onSurface : "#191C1D"
        textStyle: TypeScale.titleLarge
    }
}
