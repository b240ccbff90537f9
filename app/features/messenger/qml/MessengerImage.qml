import QtQuick
import QtQuick.Controls
import Quorvel

// A messenger attachment's picture by its id: its address is asked of the
// messenger once and kept; it fades in when it loads, an image icon when it
// cannot.
Item {
    id: root

    property alias pageState: source.pageState
    property alias attachmentId: source.attachmentId
    property int fillMode: Image.PreserveAspectFit
    readonly property alias image: picture

    objectName: "messengerImage:" + attachmentId

    MessengerImageSource { id: source }

    BusyIndicator {
        anchors.centerIn: parent
        visible: !source.failed && (source.url.toString() === "" || picture.status === Image.Loading)
        running: visible
    }
    Text {
        anchors.centerIn: parent
        visible: source.failed
        text: root.pageState ? root.pageState.texts["3_1_error_general_helptext"] : ""
    }
    Rectangle {
        anchors.fill: parent
        visible: picture.status === Image.Error
        color: "#DDE3E6"
        Text { anchors.centerIn: parent; text: "\uD83D\uDDBC"; font.pixelSize: 32 }
    }
    Image {
        id: picture
        objectName: "messengerImagePicture"
        anchors.fill: parent
        fillMode: root.fillMode
        asynchronous: true
        source: source.url
        opacity: status === Image.Ready ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
}
