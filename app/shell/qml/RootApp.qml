import QtQuick
import Quorvel

// A blank placeholder until the main database is open, then the shell; the
// start-up error page as soon as start-up fails, whatever failed.
Item {
    id: root

    required property RootAppState appState

    Loader {
        id: content
        objectName: "rootContent"
        anchors.fill: parent
        sourceComponent: root.appState.startupError !== "" ? startupErrorComponent
                       : root.appState.databaseReady ? shellComponent : placeholderComponent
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

    // Shown before the theme and the translations may be there: plain
    // colours and a fixed English title, with the failure's own text.
    Component {
        id: startupErrorComponent
        Rectangle {
            objectName: "startupErrorPage"
            color: "#F8FAFA"

            Column {
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 560)
                spacing: 16

                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: "#191C1D"
                    font.pixelSize: 22
                    font.weight: Font.DemiBold
                    text: "Quorvel could not start"
                }
                Text {
                    objectName: "startupErrorText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: "#42474E"
                    font.pixelSize: 15
                    textFormat: Text.PlainText
                    text: root.appState.startupError
                }
            }
        }
    }
}
