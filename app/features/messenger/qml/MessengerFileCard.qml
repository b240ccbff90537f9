import QtQuick
import Quorvel

// A file attachment of the messenger: a tap asks for its address and opens
// it outside the application.
Rectangle {
    id: root

    property alias pageState: source.pageState
    property alias attachmentId: source.attachmentId
    property string fileName
    property AppTheme theme

    objectName: "messengerFileCard:" + attachmentId
    height: column.height + 24
    radius: 16
    color: root.theme ? root.theme.surface : "#FFFFFF"

    MessengerImageSource { id: source; picture: false }

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 4
        KitIcon { name: "document"; size: 32; color: root.theme ? root.theme.primary : "#0395CC"; anchors.horizontalCenter: parent.horizontalCenter }
        StyledText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            maximumLineCount: 4; wrapMode: Text.Wrap; elide: Text.ElideRight
            textStyle: TypeScale.bodyMedium
            text: root.fileName
        }
        StyledText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: TypeScale.labelSmall
            text: "PDF"
        }
    }
    TapHandler { onTapped: source.openFile() }
}
