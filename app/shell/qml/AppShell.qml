import QtQuick
import Quorvel

// The application shell. Its first build releases the window's first frame.
Rectangle {
    id: shell

    required property RootAppState appState

    objectName: "appShell"
    color: "#ffffff"

    Component.onCompleted: shell.appState.shellMounted()
}
