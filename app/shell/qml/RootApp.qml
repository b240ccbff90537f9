import QtQuick
import Quorvel

// A blank placeholder until the main database is open, then the shell.
Item {
    id: root

    required property RootAppState appState

    Loader {
        id: content
        objectName: "rootContent"
        anchors.fill: parent
        sourceComponent: root.appState.databaseReady ? shellComponent : placeholderComponent
    }

    Component {
        id: placeholderComponent
        Item {
            objectName: "rootPlaceholder"
        }
    }

    Component {
        id: shellComponent
        AppShell {
            appState: root.appState
        }
    }
}
