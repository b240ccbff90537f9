import QtQuick
import QtQuick.Controls
import Quorvel

// A new channel: its name and description; Create opens the new channel.
ChannelAdminFrame {
    id: root

    property string routeName
    pageState: ChannelCreateState { id: ps; page: root }
    objectName: "page:ChannelCreateRoute"

    Text {
        width: parent.width
        text: "Create a new channel"
        wrapMode: Text.WordWrap
        color: root.textColor
        font.pixelSize: 24
    }
    Text {
        width: parent.width
        text: "Give this channel a name and a description"
        wrapMode: Text.WordWrap
        color: root.subtleColor
        font.pixelSize: 15
    }
    Column {
        width: parent.width
        spacing: 4
        Text { text: "Channel name"; color: root.textColor; font.pixelSize: 14 }
        TextField {
            id: nameField
            objectName: "nameField"
            width: parent.width
            text: ps.name
            focus: true
            inputMethodHints: Qt.ImhNoPredictiveText
            onTextEdited: ps.name = text
            Component.onCompleted: forceActiveFocus()
        }
        Text { text: "Enter a channel name"; color: root.subtleColor; font.pixelSize: 12 }
    }
    Column {
        width: parent.width
        spacing: 4
        Text { text: "Channel description"; color: root.textColor; font.pixelSize: 14 }
        DescriptionArea {
            objectName: "descriptionField"
            width: parent.width
            value: ps.description
            onEdited: (text) => ps.description = text
        }
        Text {
            objectName: "descriptionCounter"
            text: ps.description.length + " / 300"
            color: root.subtleColor
            font.pixelSize: 12
        }
    }
    Button {
        focusPolicy: Qt.NoFocus
        objectName: "createButton"
        text: "Create  \u2192"
        enabled: ps.canCreate
        onClicked: ps.create()
    }
}
