import QtQuick
import QtQuick.Window
import Quorvel

// The application's window: hidden until the first frame is allowed.
Window {
    id: window

    required property RootAppState appState

    title: "Quorvel"
    width: 800
    height: 600
    minimumWidth: 320
    minimumHeight: 400
    visible: false
    color: "#ffffff"

    RootApp {
        anchors.fill: parent
        appState: window.appState
    }
}
