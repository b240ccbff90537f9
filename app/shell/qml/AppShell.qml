import QtQuick
import Quorvel

// The application shell around the router-driven view, in the current theme
// and locale. Its first build releases the window's first frame.
Rectangle {
    id: shell

    required property RootAppState appState
    readonly property AppTheme theme: shell.appState.theme as AppTheme
    readonly property StackRouter router: shell.appState.router as StackRouter

    objectName: "appShell"
    color: shell.theme ? shell.theme.pageBackground : "#D5E4EB"

    RouterView {
        anchors.fill: parent
        router: shell.router
        theme: shell.theme
    }

    Component.onCompleted: shell.appState.shellMounted()
}
